#include "Input/FieldQuoting.h"
#include "Input/KeyNames.h"
#include "InputFixture.h"

#include <filesystem>
#include <random>

namespace {

using ActionBindingsTest = InputFixture;

constexpr const char* kFixture = "// the player's controls\n"
                                 "fire;Fire;Space;false\n"
                                 "x;X;3;true\n"
                                 "big;Big;200;true\n"
                                 "neg;Neg;-1;true\n"
                                 "open;Open menu;Enter;false\n"
                                 "select;Select;Enter;false\n"
                                 "dup;First;W;false\n"
                                 "dup;Second;S;false\n"
                                 "lower;Lower;space;false\n"
                                 "semi;\"Label; with semicolon\";Q;false\n";

int BoundKeys(const CNInput& input) {
    return static_cast<int>(std::count_if(input.keyBindings.begin(), input.keyBindings.end(),
                                          [](const ActionBinding& b) { return b.bound; }));
}

TEST_F(ActionBindingsTest, LoadingFillsTheThreeTables) {
    StartInput(kFixture);
    const ActionBinding& fire = *input->actionMap.Find("fire");
    EXPECT_EQ(fire.code, 57);
    EXPECT_EQ(fire.keyName, "Space");
    EXPECT_EQ(fire.text, "Fire");
    EXPECT_EQ(input->keyBindings[57].text, "fire");
    // Enter carries the later action; Space, Enter, W, S and Q are bound.
    EXPECT_EQ(input->keyBindings[28].text, "select");
    EXPECT_EQ(BoundKeys(*input), 5);
    EXPECT_EQ(input->keyBindings[17].text, "dup");
    EXPECT_EQ(input->keyBindings[31].text, "dup");
    EXPECT_EQ(input->actionMap.Find("dup")->text, "Second");
    EXPECT_EQ(input->actionNames, (std::vector<std::string>{"fire", "x", "big", "neg", "open", "select",
                                                            "dup", "dup", "lower", "semi"}));
    // Numeric codes: only 0 to 127 have a record; the map keeps each modulo 256.
    EXPECT_TRUE(input->codeBindings[3].bound);
    EXPECT_EQ(input->codeBindings[3].text, "x");
    EXPECT_TRUE(input->codeBindings[3].keyName.empty());
    EXPECT_EQ(std::count_if(input->codeBindings.begin(), input->codeBindings.end(),
                            [](const ActionBinding& b) { return b.bound; }),
              1);
    EXPECT_EQ(input->actionMap.Find("x")->code, 3);
    EXPECT_EQ(input->actionMap.Find("big")->code, 200);
    EXPECT_EQ(input->actionMap.Find("neg")->code, 255);
    // A name that is no key binds nothing and keeps code 0.
    EXPECT_EQ(input->actionMap.Find("lower")->code, 0);
    EXPECT_EQ(input->actionMap.Find("semi")->text, "Label; with semicolon");

    // Numeric bindings and unknown names drive nothing.
    Devices().SetKey(4, true);
    EXPECT_EQ(Pass(), Log{});
    Devices().SetKey(57, true);
    Devices().SetKey(28, true);
    EXPECT_EQ(Pass(),
              (Log{"key_action select|1", "standart_action enter|1", "enterPress", "key_action fire|1"}));
}

TEST_F(ActionBindingsTest, WritingFollowsTheNamesWithTheMapRecords) {
    StartInput(kFixture);
    EXPECT_EQ(input->FormatActions(), "fire;Fire;Space;false\r\n"
                                      "x;X;3;true\r\n"
                                      "big;Big;200;true\r\n"
                                      "neg;Neg;255;true\r\n"
                                      "open;Open menu;Enter;false\r\n"
                                      "select;Select;Enter;false\r\n"
                                      "dup;Second;S;false\r\n"
                                      "dup;Second;S;false\r\n"
                                      "lower;Lower;space;false\r\n"
                                      "semi;\"Label; with semicolon\";Q;false\r\n");
}

TEST_F(ActionBindingsTest, FilesInTheWrittenFormReadBackByteForByte) {
    const std::string written = "semicolon;\"Semi; colon\";\";\";false\r\n"
                                "quote;\"Say \"\"hi\"\"\";\"\"\"\";false\r\n"
                                "alpha;Alpha;NumPad Enter;false\r\n"
                                "n;N;7;true\r\n"
                                "empty;;;false\r\n";
    StartInput(written);
    EXPECT_EQ(input->actionMap.Find("semicolon")->code, 39);
    EXPECT_EQ(input->actionMap.Find("quote")->text, "Say \"hi\"");
    EXPECT_EQ(input->FormatActions(), written);
    ASSERT_EQ(input->SaveActions("Actions.cfg"), S_OK);
    EXPECT_EQ(TempGameRoot::ReadFile("Actions.cfg"), written);
}

TEST_F(ActionBindingsTest, FailedLoadKeepsEveryTable) {
    StartInput(kFixture);
    EXPECT_LT(input->LoadActions("missing.cfg"), 0);
    EXPECT_EQ(input->actionNames.size(), 10u);
    EXPECT_EQ(input->keyBindings[57].text, "fire");
    // Reloading rebuilds the key table but leaves numeric records.
    TempGameRoot::WriteFile("other.cfg", "jump;Jump;J;false\n");
    EXPECT_EQ(input->LoadActions("other.cfg"), 0);
    EXPECT_EQ(BoundKeys(*input), 1);
    EXPECT_TRUE(input->codeBindings[3].bound);
    EXPECT_EQ(input->actionNames, std::vector<std::string>{"jump"});
}

// Loading such a file and saving afterwards would replace the player's
// bindings with nothing.
TEST_F(ActionBindingsTest, AFileThatBindsNoKeyIsRefusedAndTheBindingsKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"empty", ""},
        {"prose", "These are not the bindings you are looking for.\n"},
        {"no key name", "fire;Fire;Spacebar;false\n"},
        {"codes out of range", "n;N;128;true\nm;M;-1;true\n"},
        {"comments only", "// keys\n/* none */\n"},
        {"the bound action given again without a key", "n;N;M;false\nn;N;;false\n"},
    };
    StartInput(kFixture);
    const std::string before = input->FormatActions();
    for (const auto& [name, text] : cases) {
        // A file of its own per case: the log folds a report that repeats
        // the one before.
        const std::string file = std::string(name) + ".cfg";
        TempGameRoot::WriteFile(file, text);
        logText.clear();
        EXPECT_EQ(input->LoadActions(file), S_FALSE) << name;
        EXPECT_EQ(input->FormatActions(), before) << name;
        EXPECT_EQ(input->keyBindings[57].text, "fire") << name;
        EXPECT_FALSE(input->ActionsChanged()) << name;
        EXPECT_NE(logText.find(file + " holds no line that binds a key"), std::string::npos) << logText;
    }
    // One line that binds is enough.
    TempGameRoot::WriteFile("other.cfg", "prose\nn;N;127;true\n");
    EXPECT_EQ(input->LoadActions("other.cfg"), 0);
    EXPECT_EQ(input->actionNames, (std::vector<std::string>{"prose", "n"}));
}

// A game started on such a file could not be played: the defaults drive
// it, and the player's file is kept for them; one damaged after another,
// each is kept, none replacing an earlier copy.
TEST_F(ActionBindingsTest, AFileThatBindsNoKeyGivesWayToTheDefaults) {
    const std::string defaults = "up;Accelerate;Up;false\r\nfire;Fire;Space;false\r\n";
    const struct {
        const char* name;
        std::string text;
        const char* aside;
    } cases[] = {
        {"empty", "", "Actions.cfg.damaged"},
        {"zero bytes", std::string(300, '\0'), "Actions.cfg.damaged2"},
        {"UTF-16", std::string("\xff\xfeu\0p\0;\0U\0p\0;\0U\0p\0;\0f\0a\0l\0s\0e\0\r\0\n\0", 34),
         "Actions.cfg.damaged3"},
    };
    for (const auto& c : cases) {
        TempGameRoot::WriteFile("Data/Actions.cfg", defaults);
        logText.clear();
        StartInput(c.text);
        EXPECT_EQ(input->keyBindings[57].text, "fire") << c.name;
        EXPECT_EQ(input->actionNames, (std::vector<std::string>{"up", "fire"})) << c.name;
        EXPECT_FALSE(input->ActionsChanged()) << c.name;
        EXPECT_EQ(TempGameRoot::ReadFile("Actions.cfg"), defaults) << c.name;
        EXPECT_NE(
            logText.find(std::string("Actions.cfg binds no key: the game uses the default bindings, written "
                                     "in its place; the file was moved aside as ") +
                         c.aside + "\n"),
            std::string::npos)
            << logText;
    }
    for (const auto& c : cases)
        EXPECT_EQ(TempGameRoot::ReadFile(c.aside), c.text) << c.name;
}

// A key name the game does not know (a typing slip) or a code out of range
// would leave its action without a key, silently: each such line is named
// in the log and its action takes the key the defaults give it, and the
// player's file stays as it is.
TEST_F(ActionBindingsTest, AKeyTheGameDoesNotKnowFallsBackToTheDefaultKey) {
    TempGameRoot::WriteFile("Data/Actions.cfg", "up;Accelerate;Up;false\r\nfire;Fire;LCtrl;false\r\n"
                                                "fire;Fire;RCtrl;false\r\nnum;Num;5;true\r\n");
    const std::string player = "// the player's keys\n"
                               "up;Accelerate;Upp;false\n"
                               "down;Reverse;Down;false\n"
                               "fire;Fire;200;true\n"
                               "left;Left;Nope;false\n"
                               "num;Number;;false\n";
    logText.clear();
    StartInput(player);
    EXPECT_EQ(logText,
              "Actions.cfg line 2: the action up is bound to the key \"Upp\", which the game does not "
              "know: it uses its default key \"Up\"\n"
              "Actions.cfg line 4: the action fire is bound to the code 200, which the game does not "
              "know: it uses its default key \"RCtrl\"\n"
              "Actions.cfg line 5: the action left is bound to the key \"Nope\", which the game does "
              "not know, and has no default key: it is not bound\n"
              "Actions.cfg line 6: the action num is bound to the key \"\", which the game does not "
              "know: it uses its default code 5\n");
    EXPECT_EQ(input->keyBindings[FindKeyName("Up")].text, "up");
    EXPECT_EQ(input->keyBindings[FindKeyName("Down")].text, "down");
    EXPECT_EQ(input->keyBindings[FindKeyName("RCtrl")].text, "fire");
    EXPECT_EQ(input->codeBindings[5].text, "num");
    EXPECT_EQ(input->actionMap.Find("up")->text, "Accelerate") << "the player's label stays";
    EXPECT_EQ(input->actionMap.Find("num")->text, "Number");
    EXPECT_FALSE(input->ActionsChanged());
    EXPECT_EQ(TempGameRoot::ReadFile("Actions.cfg"), player);
    Devices().SetKey(FindKeyName("Up"), true);
    EXPECT_EQ(Pass(), (Log{"key_action up|1", "keyUp"}));
}

TEST_F(ActionBindingsTest, WithoutUsableDefaultsTheStartIsRefused) {
    for (const bool defaultsThere : {true, false}) {
        std::filesystem::remove("Data/Actions.cfg");
        if (defaultsThere)
            TempGameRoot::WriteFile("Data/Actions.cfg", "// binds nothing\n");
        TempGameRoot::WriteFile("Actions.cfg", "");
        logText.clear();
        input = std::make_unique<CNInput>();
        EXPECT_FALSE(input->Start()) << defaultsThere;
        EXPECT_NE(
            logText.find("Actions.cfg binds no key, and the default bindings Data\\Actions.cfg cannot be "
                         "read: the game has no key bindings"),
            std::string::npos)
            << logText;
        // The player's file stays where it is, for them to mend.
        EXPECT_EQ(TempGameRoot::ReadFile("Actions.cfg"), "") << defaultsThere;
        EXPECT_FALSE(std::filesystem::exists("Actions.cfg.damaged")) << defaultsThere;
    }
}

TEST_F(ActionBindingsTest, SetActionMovesAKeyBetweenRecordsInMapOrder) {
    // "q" is written first, but "p" comes first in the map: it loses Space.
    StartInput("q;Q;Space;false\np;P;Space;false\nr;R;E;false\n");
    std::vector<std::string> order;
    input->actionMap.ForEach([&](const std::string& name, const ActionBinding&) { order.push_back(name); });
    ASSERT_EQ(order, (std::vector<std::string>{"p", "q", "r"}));

    input->SetAction("R", "Space", false);
    const ActionBinding& p = *input->actionMap.Find("p");
    EXPECT_EQ(p.keyName, "undefined key");
    EXPECT_EQ(p.code, 0);
    EXPECT_TRUE(p.bound);
    EXPECT_EQ(p.text, "P");
    EXPECT_EQ(input->actionMap.Find("q")->keyName, "Space");
    EXPECT_EQ(input->actionMap.Find("r")->keyName, "Space");
    EXPECT_EQ(input->actionMap.Find("r")->code, 57);
    // The keys keep their old actions until the file is read again.
    EXPECT_EQ(input->keyBindings[57].text, "p");
    EXPECT_EQ(input->keyBindings[18].text, "r");

    // A name that is no key still unbinds its holder but binds nothing.
    input->SetAction("Q", "Nope", false);
    EXPECT_EQ(input->actionMap.Find("q")->keyName, "Space");

    ASSERT_EQ(input->SaveActions("Actions.cfg"), S_OK);
    EXPECT_EQ(input->LoadActions("Actions.cfg"), 0);
    EXPECT_EQ(input->keyBindings[57].text, "r");
    EXPECT_EQ(input->keyBindings[0].text, "p");
}

TEST_F(ActionBindingsTest, OnlyBindingsChangedSinceLoadingCountAsChanged) {
    // The reader keeps one of these four bindings: rewriting from what it
    // kept would lose three of the player's.
    StartInput("// keys\nfire;Fire;Space;false\n/* unclosed\nleft;Left;LEFT;false\nright;Right;RIGHT;false\n"
               "jump;Jump;J;false\n");
    EXPECT_FALSE(input->ActionsChanged());
    input->SetAction(input->actionMap.Find(input->actionNames.front())->text, "K", false);
    EXPECT_TRUE(input->ActionsChanged());
    EXPECT_EQ(input->LoadActions("Actions.cfg"), 0);
    EXPECT_FALSE(input->ActionsChanged());
}

TEST_F(ActionBindingsTest, QuotingOnlyWhereTheSeparatorAQuoteOrAnEndSpaceAppears) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"}, {";", "\";\""}, {"a\"b", "\"a\"\"b\""}, {"", ""},
        {",", ","},         {" ", "\" \""}, {"a b", "a b"}};
    for (const auto& [field, quoted] : cases)
        EXPECT_EQ(QuoteField(field, ';'), quoted) << field;
    EXPECT_EQ(QuoteField(",", ','), "\",\"");
}

TEST_F(ActionBindingsTest, LineFieldsBreakEveryCommentMarkWithAQuote) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},         {"a/*b", "a/\"\"*b"},       {"//", "/\"\"/"},
        {"*/", "*\"\"/"},           {"/*/", "/\"\"*\"\"/"},     {";/*", "\";/\"*\"\""},
        {"x;*/y", "\"x;*\"/\"y\""}, {"/*\"", "\"/\"*\"\"\"\""}, {"a/b*c", "a/b*c"}};
    for (const auto& [field, quoted] : cases)
        EXPECT_EQ(QuoteLineField(field, ';'), quoted) << field;
}

TEST_F(ActionBindingsTest, MalformedFilesLoadWithoutHarm) {
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    const std::string cases[] = {
        noise,
        std::string("fire;Fire;Space;false\n\0\0\0;;;\n", 28),
        std::string(200000, 'a') + ";" + std::string(100000, ';') + "\n",
        "\"unterminated;quote;Space;false\n;;;true\n-99999999999999999999;X;-99999999999999999999;true\n",
        ";;;;;;;;\n\n[section]\n/* open comment\n",
        // Found by the bindings fuzz target: the action of the only bound key
        // is given again without one, and only that line is written back.
        std::string(";;`\0;", 5),
        // The same, the action given again as a quoted space: written
        // unquoted, the space was trimmed and the action read back as "".
        ";x;*\n\" \"\n",
        // Found by the bindings fuzz target too: quotes that split "/*",
        // "//" or "*/" in the file, written back without them, made a
        // comment of the rest of the file.
        std::string("\xfe\xff\xff/\"\"*;;/\n\t\x00"
                    "9\x00\x00\xb6"
                    "B\xe6",
                    19),
        "a/\"\"/b;l/\"\"*;Space;false\n*\"\"/;m;J;false\n\"x;/\"\"*/\";n;K;false\n",
    };
    StartInput(kFixture);
    for (const std::string& text : cases) {
        TempGameRoot::WriteFile("noise.cfg", text);
        const std::string before = input->FormatActions();
        const int result = input->LoadActions("noise.cfg");
        ASSERT_TRUE(result == 0 || result == S_FALSE);
        if (result == S_FALSE) {
            EXPECT_EQ(input->FormatActions(), before);
        }
        const std::string written = input->FormatActions();
        TempGameRoot::WriteFile("again.cfg", written);
        EXPECT_EQ(input->LoadActions("again.cfg"), 0);
        EXPECT_EQ(input->FormatActions(), written);
        Devices().SetKey(57, true);
        Pass();
        Devices().SetKey(57, false);
        Pass();
    }
}

} // namespace
