/*
 * Picks drawing files from installed libraries, obtains reference figures for them from a Python
 * script, and reads drawings on demand. The list of paths drives the reference side:
 * LibreCadReferences passes the result of LibreCadDrawings to ReferenceOutput, which hashes it
 * into a cache name and feeds it to the script, and ParseReferences turns the text into a map
 * keyed by path. Results live in function-local statics for the life of the process, while the
 * script's output also survives on disk for other processes. The warning and place helpers at the
 * end share none of that state and work on their arguments alone.
 */
#include "support/drawing_library.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <tuple>
#include <sstream>

#include "support/reader_files.h"
#include "support/sanitized_build.h"

namespace rivelto_test {

namespace {

const std::string kReferenceScript = std::string(RIVELTO_TEST_DATA) + "/extrude/library_reference.py";

// The LibreCAD sample of the sanitizer build, and the drawings it always
// holds: those whose outlines a rule once lost (half-disks, overlapping
// arcs, letter loops of 0.03 mm lines).
constexpr std::size_t kLibreCadSample = 60;
// The leading slash makes an ending match a whole file name: "/A2V.dxf" does not pick up
// "XA2V.dxf".
const std::vector<std::string> kLibreCadNamed = {"/elk31.dxf", "/elk35.dxf", "/Valve-Tri-HalfDoub.dxf", "/A2V.dxf",
                                                 "/A3V.dxf"};
// Another seed draws another sample, which changes the cache key in ReferenceOutput and so costs a
// new run of the script.
constexpr unsigned kSampleSeed = 20261214;

std::string ReadWhole(const std::string& path)
{
    // A file that cannot be opened yields empty text here, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FNV-1a, 64 bits: names the cached reference after what it was made of.
std::uint64_t Fnv(const std::string& text, std::uint64_t hash = 14695981039346656037ull)
{
    // The bytes are taken as unsigned because a negative char would sign-extend and flip the upper
    // bits of the hash. Passing an earlier result as `hash` continues it: Fnv("b", Fnv("a"))
    // equals Fnv("ab").
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::map<std::string, LibraryReference> ParseReferences(const std::string& out)
{
    std::map<std::string, LibraryReference> references;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        // The script's error stream is merged into this text, so a stray message lands here as
        // well; it fails the test, and the remaining lines are still parsed.
        if (fields.size() != 8) {
            ADD_FAILURE() << "reference line: " << line;
            continue;
        }
        LibraryReference r;
        std::istringstream counts(fields[1]);
        for (std::string count; counts >> count;) {
            const std::size_t eq = count.find('=');
            // "LINE=4 ARC=2" gives counts of 4 and 2; words without '=' are passed over.
            if (eq != std::string::npos) r.counts[count.substr(0, eq)] = std::stoi(count.substr(eq + 1));
        }
        r.area = std::stod(fields[2]);
        r.outlines = std::stoi(fields[3]);
        r.branches = std::stoi(fields[4]);
        r.length = std::stod(fields[5]);
        r.open = std::stoi(fields[6]);
        r.everyFaceSolidArea = std::stod(fields[7]);
        // rfind with position 0 tests only the start of the field, so ERROR further in does not
        // count.
        r.read = fields[1].rfind("ERROR", 0) != 0;
        references[fields[0]] = r;
    }
    return references;
}

// The reference script's output for the drawings: from the cache when one
// was made of the same script and drawings, else from one run, cached. The
// processes of a test run wait on one another's run through a lock file.
std::string ReferenceOutput(const std::vector<std::string>& paths)
{
    // Named after the script, the versions of ezdxf and shapely, and the
    // drawings with their sizes.
    const std::string versions =
        RunCommand("/usr/bin/python3 -c 'import ezdxf, shapely; print(ezdxf.__version__, shapely.__version__)' 2>&1");
    std::uint64_t key = Fnv(ReadWhole(kReferenceScript) + versions);
    std::string list;
    for (const std::string& p : paths) {
        list += p + "\n";
        std::error_code ignored;
        // With the error_code overload a missing file gives a size of -1 converted to unsigned
        // instead of throwing, so a key is still formed.
        key = Fnv(p + " " + std::to_string(std::filesystem::file_size(p, ignored)) + "\n", key);
    }
    char name[64];
    // 26 characters of prefix, 16 hex digits and the terminator take 43 of the 64 bytes.
    std::snprintf(name, sizeof name, "rivelto-library-reference-%016llx", static_cast<unsigned long long>(key));
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / name;
    const std::string lockPath = cache.string() + ".lock";
    const int lock = ::open(lockPath.c_str(), O_CREAT | O_RDWR, 0644);
    // Taken before the cache is looked for, so that a process that waited here finds the file the
    // first one wrote. If the lock file cannot be opened, the work goes on unlocked.
    if (lock >= 0) ::flock(lock, LOCK_EX);
    std::string out;
    if (std::filesystem::exists(cache)) {
        out = ReadWhole(cache.string());
    } else {
        const ScratchFolder folder;
        const std::string listFile = folder.Write("drawings.txt", list);
        int status = -1;
        // The paths go in through standard input, which keeps a large library clear of the limit
        // on command-line length.
        out = RunCommand("/usr/bin/python3 " + ShellQuote(kReferenceScript) + " < " + ShellQuote(listFile) + " 2>&1",
                         &status);
        // A failed run is reported but not cached, so a later process runs the script again.
        EXPECT_EQ(status, 0) << out;
        if (status == 0) {
            // Complete before it takes the cache's name.
            const std::string part = cache.string() + "." + std::to_string(::getpid());
            // The temporary stream is closed, and so flushed, at the end of this statement, before
            // the rename. The process id in the name keeps unlocked writers apart.
            std::ofstream(part, std::ios::binary) << out;
            std::error_code ignored;
            // A failed rename loses only the cache entry; `out` already holds the result.
            std::filesystem::rename(part, cache, ignored);
        }
    }
    if (lock >= 0) {
        ::flock(lock, LOCK_UN);
        ::close(lock);
    }
    return out;
}

}  // namespace

bool SweepsWholeLibraries()
{
    return !rv::test::SanitizedBuild();
}

std::size_t FilesInLibrary(const std::vector<std::string>& folders, const std::string& extension)
{
    std::size_t count = 0;
    for (const std::string& folder : folders) count += FilesUnder(folder, extension).size();
    return count;
}

std::vector<std::string> LibraryFiles(const std::vector<std::string>& folders, const std::string& extension,
                                      std::size_t sample, const std::vector<std::string>& named)
{
    std::vector<std::string> all;
    for (const std::string& folder : folders) {
        const std::vector<std::string> found = FilesUnder(folder, extension);
        all.insert(all.end(), found.begin(), found.end());
    }
    // The order must be fixed before the shuffle: the same seed draws the same sample only from
    // the same sequence.
    std::sort(all.begin(), all.end());
    if (SweepsWholeLibraries() || all.size() <= sample) return all;
    std::vector<std::string> chosen;
    for (const std::string& path : all)
        for (const std::string& ending : named)
            if (path.ends_with(ending)) chosen.push_back(path);
    std::vector<std::string> rest = all;
    std::shuffle(rest.begin(), rest.end(), std::mt19937(kSampleSeed));
    for (const std::string& path : rest) {
        // The limit counts the named endings, found or not: with a sample of 60 and 5 names, up to
        // 65 drawings are chosen, and if only 3 of the named ones are installed, 62 others join
        // them.
        if (chosen.size() >= sample + named.size()) break;
        if (std::find(chosen.begin(), chosen.end(), path) == chosen.end()) chosen.push_back(path);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

const std::vector<std::string>& LibreCadDrawings()
{
    static const std::vector<std::string> drawings =
        LibraryFiles({kLibreCadLibrary}, ".dxf", kLibreCadSample, kLibreCadNamed);
    return drawings;
}

const std::map<std::string, LibraryReference>& LibreCadReferences()
{
    // Runs once, so failures reported while fetching or parsing appear in the first test that
    // calls this, not in later ones.
    static const std::map<std::string, LibraryReference> references =
        ParseReferences(ReferenceOutput(LibreCadDrawings()));
    return references;
}

const ReadDrawing& LibraryDrawing(const std::string& path)
{
    static std::map<std::string, ReadDrawing> read;
    const auto found = read.find(path);
    if (found != read.end()) return found->second;
    // The entry is made first and filled in place. References to map elements stay valid as others
    // are inserted, so callers may hold several drawings at once. A failed reading is kept too and
    // not tried again.
    ReadDrawing& drawing = read[path];
    drawing.failure = ReadDrawingContours(path, drawing.drawing);
    return drawing;
}

std::wstring DrawingWarning(const DrawingContours& drawing)
{
    std::wstring warning;
    // Empty texts add no line break: "A", "", "B" become "A", a break, "B".
    for (const std::wstring& line :
         {NearGapsText(drawing.left, drawing.axes), OpenFillsText(drawing.left, drawing.axes),
          OpenFacesText(drawing.left, drawing.axes), OvershootsText(drawing.left, drawing.axes),
          WideJoinsText(drawing.left, drawing.axes)})
        if (!line.empty()) warning += (warning.empty() ? L"" : L"\n") + line;
    return warning;
}

std::vector<std::pair<double, double>> PlacesNamedIn(const std::wstring& message)
{
    // Matches "(12.5, -3)" but not "(3 mm)" or numbers with an exponent; static, so the pattern is
    // compiled once.
    static const std::wregex place(LR"(\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\))");
    std::vector<std::pair<double, double>> places;
    for (auto it = std::wsregex_iterator(message.begin(), message.end(), place); it != std::wsregex_iterator(); ++it)
        places.emplace_back(std::stod((*it)[1].str()), std::stod((*it)[2].str()));
    return places;
}

bool PlaceNamedIn(const std::wstring& message, double& x, double& y)
{
    const std::vector<std::pair<double, double>> places = PlacesNamedIn(message);
    // Leaves x and y as the caller set them.
    if (places.empty()) return false;
    std::tie(x, y) = places.front();
    return true;
}

}  // namespace rivelto_test
