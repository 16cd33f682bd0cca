// Reading and pretty-writing a large job-like JSON document with json_value,
// against nlohmann::json on the same text.
//
// The document (about 20 MB of pretty text) holds set-ups with operations:
// parameter objects with numbers, flags and strings, a tool, polylines as
// arrays of {"x","y","z"} objects and height rows as arrays of numbers.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "rv/json_value.h"

namespace {

// Every random number comes from the caller's generator: 1,200 coordinates and 1,600 heights an
// operation. Adding, dropping or reordering a draw therefore changes this operation and all those
// made after it.
json_value MakeOperation(std::mt19937& random, int index)
{
    std::uniform_real_distribution<double> coordinate(-250.0, 250.0);
    std::uniform_real_distribution<double> depth(-30.0, 0.0);
    json_value op;
    // Types go round by index: 0 is rough, 1 parallelFinish, 2 pocket, 3 rough again.
    op["type"] = json_value::FromString(index % 3 == 0 ? "rough" : index % 3 == 1 ? "parallelFinish" : "pocket");
    op["uuid"] = json_value::FromString("op-" + std::to_string(100000 + index) + "-4b1d-9a7e-2f0c6d8e1a35");
    // The three escaped bytes are one em dash in UTF-8, so the text holds more than ASCII. The
    // space after them also ends the last hex escape.
    op["name"] = json_value::FromString("Operation " + std::to_string(index) + " \xE2\x80\x94 roughing pass");
    op["enabled"] = json_value::FromBool(index % 5 != 0);
    op["plungerate"] = json_value::FromDouble(300.0 + index);
    op["feedrate"] = json_value::FromDouble(1200.5);
    op["spindlespeed"] = json_value::FromInt(18000);
    op["stepover"] = json_value::FromDouble(0.4 * 6.35);
    op["stepdown"] = json_value::FromDouble(1.5);
    op["tolerance"] = json_value::FromDouble(0.0025);
    op["angle"] = json_value::FromDouble(45.0);
    op["direction"] = json_value::FromInt(index % 2);
    op["stockToLeave"] = json_value::FromString("0.2500 mm");
    // The references tool, path and heights are each finished with before the next member is added
    // to op, so none is held across an insertion.
    json_value& tool = op["tool"];
    tool["uuid"] = json_value::FromString("tool-3f2a9c1e-5d7b-4e6f-8a9b-0c1d2e3f4a5b");
    // The inch mark is a quote inside a string, which has to be escaped in the text and unescaped
    // by the parsers.
    tool["name"] = json_value::FromString("1/4\" ball nose, 2 flutes");
    tool["diameter"] = json_value::FromString("6.3500 mm");
    tool["flutes"] = json_value::FromUInt(2);
    tool["type"] = json_value::FromInt(1);

    json_value& path = op["toolpath"];
    path.SetArray();
    path.Reserve(400);
    for (int i = 0; i < 400; ++i) {
        json_value point;
        // Separate statements fix the order of the draws as x, y, z; as arguments of one call
        // their order would be unspecified.
        point["x"] = json_value::FromDouble(coordinate(random));
        point["y"] = json_value::FromDouble(coordinate(random));
        point["z"] = json_value::FromDouble(depth(random));
        path.Append(point);
    }
    json_value& heights = op["heights"];
    for (int row = 0; row < 8; ++row) {
        json_value values = json_value::MakeArray();
        values.Reserve(200);
        for (int i = 0; i < 200; ++i) values.Append(depth(random));
        heights.Append(values);
    }
    return op;
}

// The pretty text of the document, made once.
const std::string& DocumentText()
{
    // Built on the first call. The benchmarks call this ahead of their timed loops, so the
    // building is not measured.
    static const std::string text = [] {
        // The fixed seed gives the same document on every run with the same standard library; the
        // distributions may give other numbers with another one.
        std::mt19937 random(2024);
        json_value job;
        job["magic"] = json_value::FromString("RVV1");
        job["units"] = json_value::FromString("mm");
        job["retractHeight"] = json_value::FromString("5.0000 mm");
        json_value& setups = job["setups"];
        // Runs on across the set-ups, 0 to 439 over 4 x 110 operations, so that no uuid repeats:
        // the second set-up starts at op-100110.
        int index = 0;
        std::string out;
        for (int s = 0; s < 4; ++s) {
            json_value setup;
            setup["name"] = json_value::FromString("Setup " + std::to_string(s + 1));
            setup["flipped"] = json_value::FromBool(s % 2 == 1);
            json_value& ops = setup["operations"];
            for (int o = 0; o < 110; ++o) ops.Append(MakeOperation(random, index++));
            setups.Append(setup);
        }
        job.ToString(out);
        return out;
    }();
    return text;
}

// Call after the timed loop, when the iteration count is final; bytes is the size of one document.
void SetBytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ParseJsonValue(benchmark::State& state)
{
    const std::string& text = DocumentText();
    for (auto _ : state) {
        // Made inside the loop, so the time includes freeing the tree, as in the nlohmann run.
        json_value value;
        bool ok = value.Parse(text);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("parse failed");
    }
    SetBytes(state, text.size());
}
BENCHMARK(BM_ParseJsonValue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ParseNlohmann(benchmark::State& state)
{
    const std::string& text = DocumentText();
    for (auto _ : state) {
        // Throws on malformed text, so there is no result to test.
        nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    SetBytes(state, text.size());
}
BENCHMARK(BM_ParseNlohmann)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The writers append to one string kept across iterations, so that what is
// timed is the writing, not the page faults of a fresh 20 MB buffer.
void BM_WritePrettyJsonValue(benchmark::State& state)
{
    json_value value;
    value.Parse(DocumentText());
    std::string out;
    for (auto _ : state) {
        // Drops the text but keeps the buffer. Without it each document would be appended to the
        // last, and the size reported below would be their sum.
        out.clear();
        value.ToString(out);
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, out.size());
}
BENCHMARK(BM_WritePrettyJsonValue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WritePrettyNlohmann(benchmark::State& state)
{
    const nlohmann::json value = nlohmann::json::parse(DocumentText());
    std::string out;
    for (auto _ : state) {
        out.clear();
        // What nlohmann::json::dump(1, '\t') does, into the kept string.
        nlohmann::detail::serializer<nlohmann::json> writer(
            nlohmann::detail::output_adapter<char, std::string>(out), '\t');
        // Pretty printing is on, escaping to ASCII is off so that UTF-8 is written as it stands,
        // and each level is indented by one tab.
        writer.dump(value, true, false, 1);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts this writer's own output, which can differ in length from the other's, so compare the
    // times as well as the byte rates.
    SetBytes(state, out.size());
}
BENCHMARK(BM_WritePrettyNlohmann)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
