/*
 * Checks the settings registry CPSettings. Each setting is a dator bound to a global and kept in a
 * StringHashMap by key. Save, Load and ParseLine move values between those globals and a config
 * file of "key = value" lines. The fixture snapshots every setting as text when built and assigns
 * those texts back when destroyed, so globals a test changes do not leak into the next. Other
 * tests cover the int and float dators directly, and the hash map's bucket counts, hash and
 * walking order.
 */
#include "Core/Log.h"
#include "Core/PFloatDator.h"
#include "Core/PIntDator.h"
#include "Core/PSettings.h"
#include "Core/StringHashMap.h"

#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

#include <locale>
#include <map>
#include <string>

namespace {

// Every setting as text, by key.
std::map<std::string, std::string> Snapshot(const CPSettings& settings) {
    // The dators are walked in the map's own order, but std::map sorts by key, so snapshots
    // compare equal whatever that order is.
    std::map<std::string, std::string> values;
    settings.GetDators().ForEach(
        [&](const std::string& key, const CPRefPtr<CPDator>& dator) { values[key] = dator->ToString(); });
    return values;
}

// Runs each test on a fresh registry in an empty game folder and puts the
// globals back to the values they had before.
class SettingsTest : public testing::Test {
protected:
    // Members are built in declaration order, so settings exists before before is initialised and
    // the snapshot sees the fresh registry.
    SettingsTest() : before(Snapshot(settings)) {}
    ~SettingsTest() override {
        // Each saved text goes back through its dator's Assign, which writes the bound global.
        // Find's result is used without a null check because every key came from this same map.
        for (const auto& [key, value] : before)
            (*settings.GetDators().Find(key))->Assign(value);
    }

    TempGameRoot root;
    CPSettings settings;
    const std::map<std::string, std::string> before;
};

// The lines follow the hash map's walking order, not alphabetical or declaration order, and each
// ends with CRLF.
const char kDefaultConfig[] = "fullScreen = 0\r\n"
                              "friction = 0.2\r\n"
                              "restitution = 0\r\n"
                              "blur = 1\r\n"
                              "shadows = 1\r\n"
                              "bloom = 1\r\n"
                              "weight_div = 0\r\n"
                              "cam_speed = 0\r\n"
                              "rolling = 0\r\n"
                              "psystems = 25\r\n"
                              "screenBPP = 16\r\n"
                              "musicVolume = 0.5\r\n"
                              "weather = 1\r\n"
                              "startmenu = 1\r\n"
                              "texlod = -1\r\n"
                              "dust = 1\r\n"
                              "aniso = 0\r\n"
                              "mouse = 0\r\n"
                              "plane = 0.5\r\n"
                              "contrast = 1\r\n"
                              "bitrate = 8\r\n"
                              "quadlevels = 0\r\n"
                              "channels = 2\r\n"
                              "distance = 200\r\n"
                              "static = 0\r\n"
                              "bboxes = 0\r\n"
                              "soundVolume = 0.5\r\n"
                              "screenWidth = 640\r\n"
                              "frequency = 22050\r\n"
                              "lensflare = 1\r\n"
                              "wheel = 1\r\n"
                              "screenHeight = 480\r\n";

TEST_F(SettingsTest, SavingTheDefaultsWritesEveryKeyInTheMapsOrder) {
    // Building a CPSettings publishes it as g_Settings.
    EXPECT_EQ(g_Settings, &settings);
    // 32 keys, one for each line of kDefaultConfig.
    EXPECT_EQ(settings.GetDators().Size(), 32u);
    ASSERT_EQ(settings.Save("config.cfg"), S_OK);
    EXPECT_EQ(root.ReadFile("config.cfg"), kDefaultConfig);
}

// A locale whose decimal point is a comma, as a user's locale may be.
struct CommaDecimals : std::numpunct<char> {
    // Under this locale, formatting through the global locale would turn 0.2 into 0,2 and 44100
    // into 44.100.
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

TEST_F(SettingsTest, NumbersAreWrittenAndReadInTheCLocaleWhateverTheUsersLocale) {
    // Save and ParseLine run under the comma locale, and the previous global locale is restored
    // before the file is checked.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    g_SoundFrequency = 44100;
    ASSERT_EQ(settings.Save("config.cfg"), S_OK);
    settings.ParseLine("musicVolume = 0.75");
    std::locale::global(previous);

    const std::string written = root.ReadFile("config.cfg");
    EXPECT_NE(written.find("friction = 0.2\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("frequency = 44100\r\n"), std::string::npos) << written;
    EXPECT_EQ(g_MusicVolume, 0.75f);
}

struct ParseCase {
    const char* line;
    std::map<std::string, std::string> changes;
};

TEST_F(SettingsTest, ParseLineForms) {
    // Each case lists only the settings it changes. With no "=", a leading + sets 1, while - or a
    // bare name sets 0; with "=", the sign is ignored. Whole settings truncate toward zero, so
    // 7.2e2 gives 720 and -2.5 gives -2. Reading stops at the first character that cannot continue
    // a number, so "0,75" gives 0. Keys match case-sensitively, and a value that is out of range,
    // not finite or missing leaves the setting alone.
    const ParseCase cases[] = {
        {"fullScreen = 1", {{"fullScreen", "1"}}},
        {"+bboxes", {{"bboxes", "1"}}},
        {"-bloom", {{"bloom", "0"}}},
        {"bloom", {{"bloom", "0"}}},
        {"+bloom = 5", {{"bloom", "5"}}},
        {"-distance = 350", {{"distance", "350"}}},
        {"screenWidth = 1024 x", {{"screenWidth", "1024"}}},
        // A whole number in any form a number is written in.
        {"screenWidth = 1e3", {{"screenWidth", "1000"}}},
        {"screenHeight = 7.2e2", {{"screenHeight", "720"}}},
        {"screenWidth = 800.9", {{"screenWidth", "800"}}},
        {"texlod = -2.5", {{"texlod", "-2"}}},
        {"screenWidth = 1e10", {}},
        {"distance=350", {{"distance", "350"}}},
        {"  soundVolume\t=\t0.25  \r", {{"soundVolume", "0.25"}}},
        {"texlod = -3", {{"texlod", "-3"}}},
        {"mouse = 1e-3", {{"mouse", "0.001"}}},
        {"plane = 0,75", {{"plane", "0"}}},
        // Text that is no finite number keeps the value.
        {"friction = none", {}},
        {"friction = nan", {}},
        {"mouse = -inf", {}},
        {"plane = 1e999", {}},
        {"musicVolume =", {}},
        // A screen 0 wide is refused: the setting keeps its value.
        {"screenWidth = none", {}},
        {"fullScreen = 1 = 2", {{"fullScreen", "1"}}},
        {"unknownKey = 5", {}},
        {"screenwidth = 800", {}},
        {"[section]", {}},
        {"// comment", {}},
        {"= 5", {}},
        {"+", {}},
        {"", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Every setting is restored before each line, so one case's change cannot reach the next
        // case.
        for (const auto& [key, value] : before)
            (*settings.GetDators().Find(key))->Assign(value);
        settings.ParseLine(c.line);
        std::map<std::string, std::string> expected = before;
        for (const auto& [key, value] : c.changes)
            expected[key] = value;
        EXPECT_EQ(Snapshot(settings), expected);
    }
}

TEST_F(SettingsTest, LoadReadsTheFileLineByLineAndDropsTheTailOfOverlongLines) {
    // The line is padded to 1023 bytes before "distance = 999", so that tail lies past the line
    // limit and is dropped, while screenHeight still reads 600. The last line has no line ending
    // and is still read.
    std::string overlong = "screenHeight = 600";
    overlong.resize(1023, ' ');
    overlong += "distance = 999";
    root.WriteFile("config.cfg", "fullScreen = 1\r\n+bboxes\r\n[section]\r\n// x\r\nunknownKey = 5\r\n" +
                                     overlong + "\r\ndust = 0");
    settings.Load("config.cfg");

    std::map<std::string, std::string> expected = before;
    expected["fullScreen"] = "1";
    expected["bboxes"] = "1";
    expected["screenHeight"] = "600";
    expected["dust"] = "0";
    EXPECT_EQ(Snapshot(settings), expected);
}

// A byte-order mark before the first name is skipped, once: a second mark
// or one on a later line stays part of the name.
TEST_F(SettingsTest, ALeadingByteOrderMarkIsSkippedOnce) {
    const std::string mark = "\xEF\xBB\xBF";
    root.WriteFile("config.cfg", mark + "fullScreen = 1\n" + mark + "dust = 0\n");
    settings.Load("config.cfg");
    // With two marks only one is skipped, so the name starts with the other and matches no key,
    // and bboxes keeps its value. The same holds for the mark before "dust" in the first file.
    root.WriteFile("config.cfg", mark + mark + "bboxes = 1\n");
    settings.Load("config.cfg");

    std::map<std::string, std::string> expected = before;
    expected["fullScreen"] = "1";
    EXPECT_EQ(Snapshot(settings), expected);
}

TEST_F(SettingsTest, OutOfRangeValuesAreRefusedWithALogLineAndRepairedBySaving) {
    // Each value is out of its setting's range or is not a number. The final "screenWidth = 800"
    // shows that a later valid line still applies.
    const std::pair<const char*, const char*> refused[] = {
        {"screenWidth", "-5"}, {"screenWidth", "0"},  {"screenHeight", "99999"}, {"screenHeight", "NaN"},
        {"soundVolume", "7"},  {"musicVolume", "-1"}, {"frequency", "12"},       {"bitrate", "64"},
        {"friction", "nan"},   {"mouse", "inf"},      {"soundVolume", "-nan"},
    };
    std::string config;
    for (const auto& [key, value] : refused)
        config += std::string(key) + " = " + value + "\r\n";
    config += "screenWidth = 800\r\n";
    root.WriteFile("config.cfg", config);
    std::string logged;
    // The shared log's sink collects the refusal lines and is cleared right after Load, so the
    // lambda holding logged does not outlive it.
    GetLog().SetSink([&logged](std::string_view text) { logged += text; });
    settings.Load("config.cfg");
    GetLog().SetSink(nullptr);

    std::map<std::string, std::string> expected = before;
    expected["screenWidth"] = "800";
    EXPECT_EQ(Snapshot(settings), expected);
    for (const auto& [key, value] : refused)
        EXPECT_NE(logged.find(std::string(key) + " = " + value), std::string::npos) << key << logged;

    // Save writes the globals, which kept their earlier valid values, so 99999 is gone and the
    // default 480 is written.
    ASSERT_EQ(settings.Save("config.cfg"), S_OK);
    const std::string saved = root.ReadFile("config.cfg");
    EXPECT_NE(saved.find("screenHeight = 480\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("99999"), std::string::npos);
}

TEST_F(SettingsTest, AMissingFileChangesNothing) {
    settings.Load("config.cfg");
    EXPECT_EQ(Snapshot(settings), before);
}

TEST_F(SettingsTest, SavedValuesReadBackUnchanged) {
    g_PhysicsFriction = 0.2f;
    g_TexLod = -1;
    g_SoundVolume = 0.123456789f;
    g_ScreenWidth = 1920;
    ASSERT_EQ(settings.Save("config.cfg"), S_OK);
    g_PhysicsFriction = 1.0f;
    g_TexLod = 5;
    g_SoundVolume = 1.0f;
    g_ScreenWidth = 1;
    // The upper-case name must still find the config.cfg just saved.
    settings.Load("CONFIG.CFG");
    EXPECT_EQ(g_PhysicsFriction, 0.2f);
    EXPECT_EQ(g_TexLod, -1);
    // 0.123456789 is written with six significant digits, so it reads back as 0.123457.
    EXPECT_EQ(g_SoundVolume, 0.123457f);
    EXPECT_EQ(g_ScreenWidth, 1920);
}

TEST_F(SettingsTest, SaveKeepsWorkingAfterTheDatorsAreReleased) {
    // After the dators are released, Save still writes the globals' current values.
    settings.ReleaseDators();
    g_Blur = 0;
    ASSERT_EQ(settings.Save("config.cfg"), S_OK);
    EXPECT_NE(root.ReadFile("config.cfg").find("\r\nblur = 0\r\n"), std::string::npos);
}

TEST_F(SettingsTest, AFailedSaveIsReported) {
    EXPECT_EQ(settings.Save("no/such/folder/config.cfg"), E_FAIL);
}

// g_Settings points at a registry only while it exists, and is null once it is destroyed.
TEST(Settings, TheRegistryPublishesItselfWhileItLives) {
    {
        CPSettings settings;
        EXPECT_EQ(g_Settings, &settings);
    }
    EXPECT_EQ(g_Settings, nullptr);
}

TEST(Dators, IntAndFloatArithmeticAndComparison) {
    int32_t number = 10;
    float real = 1.5f;
    CPIntDator intDator(&number);
    CPFloatDator floatDator(&real);
    EXPECT_EQ(intDator.GetClassName(), "CPDator");
    EXPECT_FALSE(intDator.IsList());

    // Add reads the leading number and ignores the rest, so " 5 apples" adds 5. Equals holds for
    // "-5", yet NotEquals also holds for "-5 " with a trailing space.
    intDator.Add(" 5 apples");
    EXPECT_EQ(number, 15);
    intDator.Subtract("20");
    EXPECT_EQ(number, -5);
    EXPECT_TRUE(intDator.Equals("-5"));
    EXPECT_TRUE(intDator.NotEquals("-5 "));
    // Adding 1 to 2147483647 wraps. Out-of-range assignments clamp instead: -1e300 to INT32_MIN
    // and 9e99 to INT32_MAX. Text with no number gives 0, and "35e" reads as 35.
    intDator.Assign("2147483647");
    intDator.Add("1");
    EXPECT_EQ(number, INT32_MIN); // wraps around instead of overflowing
    intDator.Assign("-1e300");
    EXPECT_EQ(number, INT32_MIN);
    intDator.Assign("9e99 apples");
    EXPECT_EQ(number, INT32_MAX);
    intDator.Assign("apples");
    EXPECT_EQ(number, 0);
    intDator.Assign("35e"); // an exponent without digits
    EXPECT_EQ(number, 35);

    floatDator.Add("0.25");
    EXPECT_EQ(real, 1.75f);
    floatDator.Subtract("2");
    EXPECT_EQ(floatDator.ToString(), "-0.25");
    // Floats are written with six significant digits, so 1234567 becomes 1.23457e+06.
    floatDator.Assign("1234567");
    EXPECT_EQ(floatDator.ToString(), "1.23457e+06");
}

TEST(StringHashMap, BucketsHashAndWalkingOrder) {
    // The default gives 193 buckets, and a size hint picks a larger or smaller count: 1 gives 53
    // and 194 gives 389.
    EXPECT_EQ(StringHashMap<int>().BucketCount(), 193u);
    EXPECT_EQ(StringHashMap<int>(1).BucketCount(), 53u);
    EXPECT_EQ(StringHashMap<int>(194).BucketCount(), 389u);
    // Hash multiplies the running value by 5 and adds each byte, so "ab" = 5·97 + 98 = 583. A 0xff
    // byte counts as -1, which gives 0xFFFFFFFF.
    EXPECT_EQ(StringHashMap<int>::Hash("ab"), 5u * 'a' + 'b');
    EXPECT_EQ(StringHashMap<int>::Hash("\xff"), 0xFFFFFFFFu); // bytes count as signed chars

    // "ab" (583) and "5" (53) share bucket 0 of 53; "a" and "b" go to 44 and 45.
    StringHashMap<int> map(1);
    map["b"] = 1;
    map["ab"] = 2;
    map["a"] = 3;
    map["5"] = 4;
    map["ab"] = 5; // replacing keeps the entry's place
    std::string order;
    map.ForEach([&](const std::string& key, int value) { order += key + "=" + std::to_string(value) + " "; });
    // Buckets are walked in order, and within bucket 0 the later key "5" comes before "ab", so new
    // keys go to the front of their bucket.
    EXPECT_EQ(order, "5=4 ab=5 a=3 b=1 ");
    EXPECT_EQ(map.Size(), 4u);
    ASSERT_NE(map.Find("a"), nullptr);
    EXPECT_EQ(*map.Find("a"), 3);
    // Lookups are case-sensitive.
    EXPECT_EQ(map.Find("A"), nullptr);
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Find("a"), nullptr);
}

} // namespace
