/*
 * Checks that a CMaterial's display text and id follow from its group and name, and that Archive,
 * which writes with 0 and reads with 1, either round-trips a material through JSON or refuses it.
 * Most tests let a copy of kOak write itself into a json_value, change single members there and
 * read the result into a default material. The default and kOak differ in name, group and every
 * number, so a partial or skipped read shows. StdoutOf captures what a refused read prints.
 */
#include "camlib/material.h"
#include "camlib/unique_id.h"

#include "support/stdout_of.h"

#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace material_test {

namespace {

using camlib::test::StdoutOf;

// The doubles are compared exactly, so a value rounded on its way through JSON fails. A field
// added to CMaterial must be added here too, or the round-trip and refusal tests will not notice
// when it is lost.
void ExpectSameMaterial(const CMaterial& a, const CMaterial& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.group, b.group);
    EXPECT_EQ(a.desc, b.desc);
    EXPECT_EQ(a.uuid, b.uuid);
    EXPECT_EQ(a.chipload, b.chipload);
    EXPECT_EQ(a.sfm, b.sfm);
    EXPECT_EQ(a.power, b.power);
    EXPECT_EQ(a.maxdoc, b.maxdoc);
    EXPECT_EQ(a.finishAllowance, b.finishAllowance);
    EXPECT_EQ(a.plungeConstant, b.plungeConstant);
}

const CMaterial kOak("Hardwood", "Oak", 0.004, 800.0, 150.0, 1.5, 0.02, 3.0);

TEST(CMaterial, DefaultIsAluminium6061)
{
    const CMaterial m;
    EXPECT_EQ(m.name, "6061");
    EXPECT_EQ(m.group, "Aluminum");
    EXPECT_EQ(m.desc, "");
    EXPECT_EQ(m.uuid, "");
    EXPECT_EQ(m.chipload, 0.05);
    EXPECT_EQ(m.sfm, 300.0);
    EXPECT_EQ(m.power, 700.0);
    EXPECT_EQ(m.maxdoc, 5.0);
    EXPECT_EQ(m.finishAllowance, 0.05);
    EXPECT_EQ(m.plungeConstant, 4.0);
}

TEST(CMaterial, DisplayTextAndIdFollowFromGroupAndName)
{
    EXPECT_EQ(kOak.desc, "Hardwood - Oak");
    EXPECT_EQ(kOak.uuid, MakeIdFromText("MAT", "Hardwood - Oak"));
    // Every number differs from kOak's, yet the id must be equal: it depends on the text alone.
    const CMaterial again("Hardwood", "Oak", 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(again.uuid, kOak.uuid);
    const CMaterial alone("", "Wax", 0.01, 500, 50, 2, 0, 2);
    EXPECT_EQ(alone.desc, "Wax");
    EXPECT_EQ(alone.uuid, MakeIdFromText("MAT", "Wax"));
    EXPECT_EQ(kOak.chipload, 0.004);
    EXPECT_EQ(kOak.sfm, 800.0);
    EXPECT_EQ(kOak.power, 150.0);
    EXPECT_EQ(kOak.maxdoc, 1.5);
    EXPECT_EQ(kOak.finishAllowance, 0.02);
    EXPECT_EQ(kOak.plungeConstant, 3.0);
}

TEST(CMaterial, ArchiveWritesAndReadsBack)
{
    CMaterial saved = kOak;
    json_value json;
    EXPECT_TRUE(saved.Archive(json, 0));
    EXPECT_EQ(json.MemberCount(), 11);
    // Starts as true so that a read which leaves it untouched cannot pass for the expected false.
    bool isMM = true;
    EXPECT_TRUE(json.Get("isMM").GetBool(isMM, false));
    EXPECT_FALSE(isMM);

    CMaterial read;
    EXPECT_TRUE(read.Archive(json, 1));
    ExpectSameMaterial(read, saved);

    // Numbers in another form are converted; "desc" missing fails the read
    // but every other member is still taken.
    json_value other = json;
    other["chipload"].SetInt(1);
    other["sfm"].SetString("650.5");
    other.RemoveMember("desc");
    CMaterial partly;
    EXPECT_FALSE(partly.Archive(other, 1));
    EXPECT_EQ(partly.chipload, 1.0);
    EXPECT_EQ(partly.sfm, 650.5);
    EXPECT_EQ(partly.name, "Oak");
    EXPECT_EQ(partly.desc, "");

    const json_value plain = kOak.ToJSON();
    EXPECT_FALSE(plain.HasMember("desc"));
    EXPECT_EQ(plain.MemberCount(), 10);
    EXPECT_TRUE(plain.Get("isMM").IsBool());
}

TEST(CMaterial, NumbersOutOfRangeRefuseTheWholeObject)
{
    struct Case {
        const char* key;
        double value;
    };
    const Case cases[] = {
        {"chipload", 0.0},   {"chipload", -0.01},   {"chipload", 2.0},        {"sfm", 0.0},
        {"sfm", -300.0},     {"power", 0.0},        {"power", -700.0},        {"maxdoc", 101.0},
        {"maxdoc", -101.0},  {"finishAllowance", 2.0}, {"plungeConstant", 0.0}, {"plungeConstant", -4.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.key) + " = " + std::to_string(test.value));
        CMaterial source = kOak;
        json_value json;
        source.Archive(json, 0);
        json[test.key].SetDouble(test.value);
        CMaterial material;
        // The values a refused read must leave in place. They are the defaults, while the JSON
        // describes kOak, so even a name taken over before the bad number was found would show.
        const CMaterial before = material;
        bool read = true;
        const std::string out = StdoutOf([&] { read = material.Archive(json, 1); });
        EXPECT_FALSE(read);
        ExpectSameMaterial(material, before);
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the message, after "is", is left open.
        EXPECT_EQ(out.rfind("Error:The material was not used: \"Hardwood - Oak\"\n" + std::string(test.key) + " is ", 0),
                  0u)
            << out;
    }
    // A text that is no number reads as 0 and is refused the same way.
    CMaterial source = kOak;
    json_value json;
    source.Archive(json, 0);
    json["sfm"].SetString("fast");
    CMaterial material;
    StdoutOf([&] { EXPECT_FALSE(material.Archive(json, 1)); });
    EXPECT_EQ(material.sfm, 300.0);

    // No limit on the depth of cut (0 or less) is a value of its own.
    source.maxdoc = 0.0;
    // Drops the "fast" text left from the refused read, so the write starts from an empty object.
    json.Clear();
    source.Archive(json, 0);
    EXPECT_EQ(StdoutOf([&] { EXPECT_TRUE(material.Archive(json, 1)); }), "");
    EXPECT_EQ(material.maxdoc, 0.0);
}

}  // namespace

}  // namespace material_test
