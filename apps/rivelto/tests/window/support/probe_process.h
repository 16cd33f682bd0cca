#pragma once
// This test program started again in a process of its own, running one
// test alone, with environment variables of its own: for what the toolkit
// reads once at start (the display scale). GTK's scale variables and
// GoogleTest's sharding are left out unless the environment sets them; the
// leak check at the process's exit is off (other tests check the same
// windows for leaks).
#include <cstdio>
#include <string>

namespace rivelto::test {

class ProbeProcess {
public:
    // environment: "NAME=value" words, blank-separated; filter: the one
    // test to run ("Suite.Name"); launcher: a program that runs the test
    // program (scripts/own-display for an X display of its own), or empty.
    ProbeProcess(const std::string& environment, const std::string& filter, const std::string& launcher = "");
    ~ProbeProcess();
    ProbeProcess(ProbeProcess&& other) noexcept;
    ProbeProcess& operator=(ProbeProcess&&) = delete;
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // Reads the process's output (standard output and error) until it
    // ends; whether it ended with status 0. False when it could not start.
    bool Finish(std::string& output);

private:
    FILE* pipe_ = nullptr;
};

}  // namespace rivelto::test
