// Job files of any bytes, opened as the program opens them (LoadJobFile on
// a file, which reads the text as it is inflated, the mesh straight into
// its lists): a file that is refused leaves the document exactly as it was
// and says why; a file that is taken says nothing, and what the document
// then saves opens again and, once saved and opened, stays the same. The
// streamed reader decides as the tree reader (the whole text inflated,
// parsed into a json_value and read) does: the same outcome, the same
// message and the same document; and the streamed writer's text is the tree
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

// The tree reader, as the program read job files before they streamed.
bool TreeRead(const std::string& bytes, CRiveltoDoc& doc, std::wstring& error)
{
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
    json_value json;
    if (!json.Parse(*text)) {
        error = L"The file is not a job file";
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
    const bool treeLoaded = TreeRead(input, *tree, treeError);
    FuzzCheck(treeLoaded == loaded);
    if (!loaded) {
        FuzzCheck(treeError == error);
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
