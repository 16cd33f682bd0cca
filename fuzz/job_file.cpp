// Job files of any bytes, opened as the program opens them (LoadJobFile on
// a file): a file that is refused leaves the document exactly as it was and
// says why; a file that is taken says nothing, and what the document then
// saves opens again and, once saved and opened, stays the same.
#include "rivelto/document.h"
#include "rivelto/job_file.h"

#include "rv/json_value.h"
#include "rv/str.h"

#include "fuzz_input_file.h"
#include "fuzz_quiet_platform.h"
#include "fuzz_script.h"

#include <memory>
#include <string>

namespace {

// The document as the job file's JSON text.
std::string JobText(CRiveltoDoc& doc)
{
    json_value json;
    FuzzCheck(SerializeJob(json, json_archive_write, &doc));
    std::string text;
    FuzzCheck(json.ToString(text));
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
    if (!loaded) {
        FuzzCheck(doc->GetGeometry() == geometry && doc->GetJob() == job);
        FuzzCheck(JobText(*doc) == before);
        return 0;
    }
    // The first save may round what the file held (the part's corners and
    // heights are floats); from then on nothing changes.
    const std::string once = Reopened(JobText(*doc));
    FuzzCheck(Reopened(once) == once);
    return 0;
}
