/*
 * Tests applySettings, which takes the titles line typed in the dialog, an optional colour from
 * the chooser and the auto-save flag. It applies them to a SettingsTarget and writes config.ini.
 * RecordingTarget logs each call, so tests can check that titles come before the colour and that
 * nothing is touched when the titles are refused. The caller's backgroundColor text and autoSave
 * flag are passed by reference. The titles are checked for letters config.ini cannot store before
 * anything else happens. colorBoxIndexOf is tested separately for how colour text maps to a
 * chooser position.
 */
#include "settings/settings_apply.h"

#include "platform/app_error.h"
#include "settings/color_value.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// Records what applying did to the windows, in order.
class RecordingTarget final : public SettingsTarget {
public:
    // Returns the titles last set, so a caller reading them back sees its own change.
    QStringList columnTitles() const override { return titles_; }
    void setColumnTitles(const QStringList& titles) override {
        titles_ = titles;
        // Titles are logged joined by '|', so a title containing ';' stays visible as one entry.
        steps << QStringLiteral("titles:") + titles.join(u'|');
    }
    void setBackgroundColor(const QColor& color) override {
        // QColor::name gives #rrggbb, the form the expected steps use.
        steps << QStringLiteral("colour:") + color.name();
    }
    // Each call appends here in call order, and tests compare the whole list.
    QStringList steps;

private:
    QStringList titles_;
};

struct IndexCase {
    const char* text;
    int index;
    // Printing the text lets failure output show which input failed.
    friend void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.text; }
};

class ChooserSelection : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ChooserSelection, FollowsTheColourValue) {
    EXPECT_EQ(colorBoxIndexOf(QString::fromUtf8(GetParam().text)), GetParam().index);
}

// -16777208 is systemColor(8) and is the last entry, 49. " 255" and "$FF" both find Red at 9.
// -2147483633 is 0x8000000F, which colorFromValue resolves to the button colour, yet it finds no
// entry, so matching is by exact value rather than by resulting colour.
INSTANTIATE_TEST_SUITE_P(Texts, ChooserSelection,
                         ::testing::Values(IndexCase{"12639424", 16}, IndexCase{"0", 0},
                                           IndexCase{"15780518", 17}, IndexCase{"-16777201", 24},
                                           IndexCase{"-16777208", 49},
                                           // The integer conversion of the configuration.
                                           IndexCase{" 255", 9}, IndexCase{"$FF", 9},
                                           // Not one of the fifty.
                                           IndexCase{"123456", -1}, IndexCase{"-2147483633", -1},
                                           IndexCase{"zelená", -1}, IndexCase{"", -1}),
                         [](const ::testing::TestParamInfo<IndexCase>& test) {
                             return std::to_string(test.index);
                         });

class ApplyingSettings : public ::testing::Test {
protected:
    // Reads the raw bytes, so tests compare the exact encoding and line ends.
    std::string configBytes() const { return TempFolder::read(folder.path() / "config.ini"); }

    TempFolder folder;
    // Members are initialised in declaration order, so folder exists before configPath is built
    // from it.
    const QString configPath = QString::fromStdString(folder.withSlash() + "config.ini");
    RecordingTarget target;
    // These stand for the caller's current colour text and auto-save flag, which applySettings
    // updates through references.
    QString backgroundColor = QStringLiteral("12639424");
    bool autoSave = false;
};

// The colour chosen (if any) and the BackgroundColor text before, and what is applied and kept.
struct ColorCase {
    const char* label;
    // The value picked in the chooser, or none when no colour was picked.
    std::optional<qint32> chosen;
    const char* backgroundBefore;
    const char* appliedName;
    const char* writtenLine;
    const char* backgroundAfter;
};

void PrintTo(const ColorCase& c, std::ostream* out) {
    *out << c.label;
}

class ApplyingAColour : public ApplyingSettings, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ApplyingAColour, AppliesTitlesThenColourThenWritesTheThreeLines) {
    const ColorCase& c = GetParam();
    backgroundColor = QString::fromUtf8(c.backgroundBefore);
    // The titles line has a blank and a quoted part, so the target receives three titles while the
    // file keeps the line as typed.
    applySettings({QStringLiteral("Moje věc;\"A;B\""), c.chosen, true}, configPath, target,
                  backgroundColor, autoSave);

    EXPECT_EQ(target.steps,
              (QStringList{QStringLiteral("titles:Moje|věc|A;B"),
                           QStringLiteral("colour:") + QLatin1String(c.appliedName)}));
    // The titles line is written as typed, not re-joined, with one byte per letter.
    EXPECT_EQ(configBytes(),
              std::string("Moje v\xEC\x63;\"A;B\"\r\n") + c.writtenLine + "\r\n1\r\n");
    EXPECT_TRUE(autoSave);
    EXPECT_EQ(backgroundColor, QString::fromUtf8(c.backgroundAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyingAColour,
    ::testing::Values(
        ColorCase{"ChosenSkyBlue", 15780518, "15780518", "#a6caf0", "15780518", "15780518"},
        // A hand-edited colour outside the chooser stays what the windows show.
        ColorCase{"NoneChosenKeepsAnIntegerColour", std::nullopt, "1193046", "#563412", "1193046",
                  "1193046"},
        // A colour text that is no number is replaced by the default in the file and the state.
        ColorCase{"NoneChosenAndNoNumberGivesTheDefault", std::nullopt, "zelená", "#c0dcc0",
                  "12639424", "12639424"}),
    [](const ::testing::TestParamInfo<ColorCase>& test) { return test.param.label; });

TEST_F(ApplyingSettings, ButtonFaceIsWrittenAsItsSystemValue) {
    // A system value is written as the negative integer itself, the applied colour is whatever the
    // palette gives for it, and auto-save off is written as 0.
    applySettings({QStringLiteral("Věc;Hodnota"), -16777201, false}, configPath, target,
                  backgroundColor, autoSave);
    EXPECT_EQ(configBytes(), "V\xEC\x63;Hodnota\r\n-16777201\r\n0\r\n");
    EXPECT_EQ(target.steps.last(), QStringLiteral("colour:") + colorFromValue(-16777201).name());
    EXPECT_FALSE(autoSave);
}

TEST_F(ApplyingSettings, AnUnwritableFileKeepsTheWindowsChangedAndAutoSaveAsItWas) {
    // A folder in config.ini's place cannot be written over, even by the superuser.
    std::filesystem::create_directories(folder.path() / "config.ini");
    // Applying happens before writing, so the windows keep the new titles and colour even though
    // writing throws.
    EXPECT_THROW(applySettings({QStringLiteral("a;b;c"), 255, true}, configPath, target,
                               backgroundColor, autoSave),
                 AppError);
    EXPECT_EQ(target.steps,
              (QStringList{QStringLiteral("titles:a|b|c"), QStringLiteral("colour:#ff0000")}));
    // autoSave is updated only after a successful write, so it keeps its old false value.
    EXPECT_FALSE(autoSave);
}

// Letters config.ini cannot hold are named, each once (a pair of surrogates is one letter), and
// nothing at all is applied or written.
TEST_F(ApplyingSettings, TitlesWithLettersOutsideTheCodePageAreRefusedBeforeAnythingApplies) {
    try {
        // Ω appears twice but is named once, the emoji counts as one letter, and the letters of
        // Жук are named in order, separated by blanks.
        applySettings({QStringLiteral("Ωmega;Věc;\U0001F600;Жук;Ω"), 255, true}, configPath, target,
                      backgroundColor, autoSave);
        FAIL() << "applied";
    } catch (const AppError& error) {
        EXPECT_EQ(std::string(error.what()),
                  std::string("Nastavení nebylo uloženo: nadpisy obsahují znaky, které soubor "
                              "config.ini neumí uložit: Ω \U0001F600 Ж у к. Odstraňte je nebo je "
                              "nahraďte, jinak by se uložily jako otazníky."));
    }
    // The check runs first: no step reached the target, no file was created, and the caller's
    // state is untouched.
    EXPECT_TRUE(target.steps.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "config.ini"));
    EXPECT_FALSE(autoSave);
    EXPECT_EQ(backgroundColor, QStringLiteral("12639424"));
}

} // namespace
