// Job files of any bytes, opened as the program opens them (LoadJobFile on
// a file, which reads the text as it is inflated, the mesh straight into
// its lists): a file that is refused leaves the document exactly as it was
// and says why; a file that is taken says nothing, and what the document
// then saves opens again and, once saved and opened, stays the same. The
// streamed reader decides as the tree reader (the whole text inflated,
// parsed into a json_value and read) does: the same outcome, the same
// message (but that it names a value that makes the text no JSON, NaN or
// 0x10 where a number stands, where the tree reader cannot) and the same
// document; and the streamed writer's text is the tree
// writer's.
#include "rivelto/document.h"
#include "rivelto/job_file.h"

#include "rv/compress.h"
#include "rv/json_text.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include "../libs/rivelto/tests/support/new_ids_alike.h"
#include "fuzz_input_file.h"
#include "fuzz_quiet_platform.h"
#include "fuzz_script.h"

#include <memory>
#include <string>

namespace {

// The document as the job file's JSON text, by the tree writer; the
// streamed writer must give the same.
std::string JobText(CRiveltoDoc& doc)
{
    json_value json;
    FuzzCheck(SerializeJob(json, json_archive_write, &doc));
    std::string text;
    FuzzCheck(json.ToString(text));
    std::string streamed;
    rv::json_text::StringSink sink(streamed);
    std::wstring error;
    FuzzCheck(WriteJobText(&doc, sink, error));
    FuzzCheck(streamed == text);
    return text;
}

// The text opened in a new document and saved again.
std::string Reopened(const std::string& text)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    std::wstring error;
    FuzzCheck(ReadJobBytes(doc.get(), text, error));
    return JobText(*doc);
}

// Where the job's object ends, found by its braces, brackets and quotes
// alone: the whole text when the text does not start with an object or the
// object never closes. Whether the object is valid JSON is
// json_value::Parse's to say.
std::size_t ObjectEnd(const std::string& text)
{
    std::size_t i = text.find_first_not_of(" \t\n\r");
    if (i == std::string::npos || text[i] != '{') return text.size();
    int depth = 0;
    bool inString = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// The tree reader, as the program read job files before they streamed.
// notJson: the text is not JSON (the streamed reader may then name the
// value that makes it so).
bool TreeRead(const std::string& bytes, CRiveltoDoc& doc, std::wstring& error, bool& notJson)
{
    notJson = false;
    std::string inflated;
    const std::string* text = &bytes;
    const bool compressed = !bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 0x0F) == 8 &&
                            (static_cast<unsigned char>(bytes[0]) >> 4) <= 7 &&
                            (bytes.size() < 2 || (static_cast<unsigned char>(bytes[0]) * 256u +
                                                  static_cast<unsigned char>(bytes[1])) % 31u == 0);
    if (compressed) {
        if (!Decompress(bytes, inflated, kJobFileTextLimit, error)) return false;
        text = &inflated;
    }
    // The job is the text's first object; anything after it but white space
    // refuses the file.
    const std::size_t end = ObjectEnd(*text);
    json_value json;
    if (!json.Parse(text->substr(0, end))) {
        error = L"The file is not a job file";
        notJson = true;
        return false;
    }
    if (text->find_first_not_of(" \t\n\r", end) != std::string::npos) {
        error = L"The job file is damaged: there is text after the end of the job";
        return false;
    }
    return SerializeJob(json, json_archive_read, &doc, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    InstallQuietPlatform();
    const std::string& path = FuzzInputFile(bytes, size);

    auto doc = std::make_shared<CRiveltoDoc>();
    const auto geometry = doc->GetGeometry();
    const auto job = doc->GetJob();
    const std::string before = JobText(*doc);
    std::wstring error = L"stale";
    const bool loaded = LoadJobFile(doc.get(), ToWide(path), error);
    FuzzCheck(loaded == error.empty());

    const std::string input(reinterpret_cast<const char*>(bytes), size);
    auto tree = std::make_shared<CRiveltoDoc>();
    std::wstring treeError;
    bool notJson = false;
    const bool treeLoaded = TreeRead(input, *tree, treeError, notJson);
    FuzzCheck(treeLoaded == loaded);
    if (!loaded) {
        // Text that is not JSON: the streamed reader names the value that
        // makes it so when it is one (NaN, 0x10 where a number stands).
        const bool named = notJson && (error.rfind(L"'", 0) == 0 ||
                                       error.rfind(L"The job file is damaged; this member cannot be read:", 0) == 0);
        FuzzCheck(treeError == error || named);
        FuzzCheck(doc->GetGeometry() == geometry && doc->GetJob() == job);
        FuzzCheck(JobText(*doc) == before);
        return 0;
    }
    const std::string text = JobText(*doc);
    FuzzCheck(rivelto::test::WithNewIdsAlike(text, input) == rivelto::test::WithNewIdsAlike(JobText(*tree), input));
    // The first save may round what the file held (the part's corners and
    // heights are floats); from then on nothing changes.
    const std::string once = Reopened(text);
    FuzzCheck(Reopened(once) == once);
    return 0;
}
