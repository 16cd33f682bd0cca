#pragma once
// Reading the update server's answer: which stable and beta builds are
// current, and the page that offers the newer ones.
//
// The answer is one JSON object whose keys start with the platform word and
// the major version ("LINUX_V9"):
//   <P>_V<m>            build number of the stable release (integer, or a
//                       string of digits)                       required
//   <P>_V<m>_LINK       its download address, http or https     required
//   <P>_V<m>_DATE       its release date, shown as given        optional
//   <P>_V<m>_BETA       build number of the beta release        required
//   <P>_V<m>_BETA_LINK  its download address                    required
//   <P>_V<m>_BETA_DATE  its release date                        optional
#include <cstddef>
#include <string>

// The platform word of this build's keys.
inline constexpr const char* kUpdatePlatformWord = "LINUX";
// An answer longer than this (bytes) is refused without being read.
inline constexpr std::size_t kMaxUpdateAnswerBytes = 64 * 1024;

struct UpdateAnswer {
    enum class Kind {
        Latest,     // no newer build: page is empty
        Newer,      // page offers the newer stable and/or beta build
        Malformed,  // not an answer of the expected form
    };
    Kind kind = Kind::Malformed;
    // HTML (UTF-8): one centred block per newer build, with its build
    // number, its date and a link to its download. Every text taken from the
    // answer is escaped, so the only markup is the page's own.
    std::string page;
};

// Reads an answer (UTF-8 text, line breaks around it ignored) for a program
// of major version `major` and build `build`. A text that is too long, not
// JSON, lacks a required key, has a build number that is not a number or a
// string, or a link that is not an http(s) address is Malformed.
UpdateAnswer ReadUpdateAnswer(const std::string& text, const char* platform, int major, int build);

// text with &, <, >, " and ' replaced by their character references.
std::string EscapeHtml(const std::string& text);
