// Translations: "rivelto.mo" is read from each sub-folder of the locale
// folder named after a known language; a folder with another name is
// skipped; TranslateText then answers from the catalogue.
#include "gui/translation.h"

#include "rv/platform/file_system.h"
#include "rv/str.h"
#include "rv/translate.h"

#include "support/scratch_dir.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace translation_test {

namespace {

using rv::test::ScratchDir;

// A GNU message catalogue (little-endian .mo) of the pairs, sorted by their
// original text as the format asks; the first pair is the header entry.
std::string MakeCatalogue(std::vector<std::pair<std::string, std::string>> pairs)
{
    std::sort(pairs.begin(), pairs.end());
    const std::uint32_t count = static_cast<std::uint32_t>(pairs.size());
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::uint32_t textAt = translations + 8 * count;
    std::string tables, texts;
    const auto put = [](std::string& out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    std::string origTable, transTable;
    for (const auto& pair : pairs) {
        put(origTable, static_cast<std::uint32_t>(pair.first.size()));
        put(origTable, textAt + static_cast<std::uint32_t>(texts.size()));
        texts += pair.first + '\0';
    }
    for (const auto& pair : pairs) {
        put(transTable, static_cast<std::uint32_t>(pair.second.size()));
        put(transTable, textAt + static_cast<std::uint32_t>(texts.size()));
        texts += pair.second + '\0';
    }
    std::string mo;
    put(mo, 0x950412de);
    put(mo, 0);
    put(mo, count);
    put(mo, originals);
    put(mo, translations);
    put(mo, 0);
    put(mo, textAt);
    return mo + origTable + transTable + texts;
}

TEST(Translations, ACatalogueInALanguageFolderTranslatesTheProgramsTexts)
{
    ScratchDir dir;
    const std::string catalogue =
        MakeCatalogue({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Save Project", "Projekt speichern"}});
    for (const char* folder : {"de", "notalanguage"}) {
        ASSERT_TRUE(rv::platform::MakeDirectory(dir.File(folder)));
        dir.Write(std::string(folder) + "/rivelto.mo", catalogue);
    }
    ASSERT_TRUE(rv::platform::MakeDirectory(dir.File("fr")));  // a language without a catalogue

    wxLogNull quiet;  // the test system may lack the German system locale
    InstallWxTranslation();
    {
        const auto locales = LoadTranslations(ToWide(dir.Path() + "/"));
        EXPECT_EQ(locales.size(), 1u) << "only de qualifies";
        EXPECT_EQ(TranslateText("Save Project"), L"Projekt speichern");
        EXPECT_EQ(TranslateText("Don't Save"), L"Don't Save") << "a text without an entry stays";
    }
    rv::SetTranslateFunction(nullptr);
    EXPECT_EQ(TranslateText("Save Project"), L"Save Project");
}

}  // namespace

}  // namespace translation_test
