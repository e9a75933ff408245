/*
 * Exercises chooseCardPictureFile, which takes a source file path and a member BMP path and
 * returns Stored or NotAPicture. The upper-cased extension decides first: an unknown one returns
 * NotAPicture without touching either file. A known one is decoded and scaled, and only then
 * written, so the stored BMP equals scaleToCardPicture of a full decode. A picture that fails to
 * decode throws AppError whose text names the file and adds the decoder's message, and it leaves
 * the member and its folder as they were.
 */
#include "picture/bmp_file.h"
#include "picture/card_picture.h"
#include "picture/jpeg_decoder.h"
#include "platform/app_error.h"

#include "picture_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// Lists only the names directly inside the folder, without descending. Comparing the set shows
// that no temporary or half-written file was left beside the member.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Chooses the encoder for the file's bytes apart from its name. In the NotAPicture cases the bytes
// are still a real picture, so only the name can cause the refusal.
enum class Source { Jpeg, Bmp };

struct ChoiceCase {
    const char* fileName;
    Source contents;
    PictureChoice result;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.fileName;
}

class ChooseCardPictureFile : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseCardPictureFile, DecidesByTheUpperCaseExtension) {
    const ChoiceCase& c = GetParam();
    TempFolder folder;
    const QImage picture = patternPicture(800, 450);
    // The source goes under pics/ and the member under TEMP/, so the two never share a folder.
    const auto source =
        folder.write(std::string("pics/") + c.fileName, c.contents == Source::Jpeg
                                                            ? encodeJpeg(picture, JpegKind::Rgb420)
                                                            : encodeBmp(picture, BmpOptions{}));
    // The member already exists and holds text that is not a picture, so an untouched member is
    // easy to recognise afterwards.
    const auto member = folder.write("TEMP/Jan1.bmp", "the old picture");

    EXPECT_EQ(chooseCardPictureFile(qpath(source), qpath(member)), c.result);

    if (c.result == PictureChoice::NotAPicture) {
        EXPECT_EQ(TempFolder::read(member), "the old picture");
        return;
    }
    // The expected card picture comes from a full decode with the same reader the name selects,
    // then the shared scaling.
    const QImage full =
        c.contents == Source::Jpeg ? decodeJpegFile(qpath(source)) : loadBitmapFile(qpath(source));
    QImage expected;
    scaleToCardPicture(full, expected);
    const QImage stored = loadBitmapFile(qpath(member));
    EXPECT_EQ(stored, expected);
    // 800 × 450: DH 180, Y 30, so the bars above and below stay white.
    EXPECT_EQ(stored.pixel(0, 29), qRgb(255, 255, 255));
    // The alpha byte is forced to 0xff so only colour is compared, whatever alpha the decoded
    // format reports.
    EXPECT_EQ(stored.pixel(0, 30), full.pixel(0, 0) | 0xff000000u);
    // Afterwards only Jan1.bmp remains in TEMP, so any temporary file must be renamed or removed.
    EXPECT_EQ(filesIn(folder.path() / "TEMP"), std::set<std::string>{"Jan1.bmp"});
}

// ".jpe" and ".jpg.txt" are refused even though their bytes are JPEG. Only the part from the last
// dot counts, and it must be in the known set. "photo" has no extension at all.
INSTANTIATE_TEST_SUITE_P(
    PictureExtensions, ChooseCardPictureFile,
    ::testing::Values(ChoiceCase{"photo.JpEg", Source::Jpeg, PictureChoice::Stored},
                      ChoiceCase{"photo.jpg", Source::Jpeg, PictureChoice::Stored},
                      ChoiceCase{"fotka.JPG", Source::Jpeg, PictureChoice::Stored},
                      ChoiceCase{"obrázek.bmp", Source::Bmp, PictureChoice::Stored},
                      ChoiceCase{"photo.BmP", Source::Bmp, PictureChoice::Stored},
                      ChoiceCase{"photo.jpe", Source::Jpeg, PictureChoice::NotAPicture},
                      ChoiceCase{"photo.jpg.txt", Source::Jpeg, PictureChoice::NotAPicture},
                      ChoiceCase{"photo", Source::Bmp, PictureChoice::NotAPicture}));

// The source does not exist, so any attempt to open it would throw. Getting NotAPicture instead
// shows that the extension is checked before anything is read. The empty folder shows that no
// member was created either.
TEST(ChooseCardPictureFile, UnknownExtensionDoesNotEvenReadTheSource) {
    TempFolder folder;
    EXPECT_EQ(chooseCardPictureFile(qpath(folder.path() / "missing.txt"),
                                    qpath(folder.path() / "Jan1.bmp")),
              PictureChoice::NotAPicture);
    EXPECT_TRUE(filesIn(folder.path()).empty());
}

struct FailureCase {
    const char* name;
    const char* fileName;
    // A plain function pointer, built from a capture-free lambda, lets each case produce its bytes
    // only when the test runs.
    std::string (*bytes)();
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ChoiceFailure : public ::testing::TestWithParam<FailureCase> {};

// Decoding comes before writing: a picture that fails leaves the member as it was and no
// half-written file beside it.
TEST_P(ChoiceFailure, KeepsTheMemberAndGivesTheDecodersText) {
    const FailureCase& c = GetParam();
    // Each case runs twice. A failure must neither overwrite an existing member nor create a
    // missing one.
    for (const bool memberExists : {true, false}) {
        TempFolder folder;
        const auto source = folder.write(std::string("pics/") + c.fileName, c.bytes());
        const auto member = folder.path() / "TEMP" / "Jan1.bmp";
        // TEMP is created even when there is no member, so that filesIn can show it is still empty
        // afterwards.
        std::filesystem::create_directories(member.parent_path());
        if (memberExists)
            folder.write("TEMP/Jan1.bmp", "the old picture");
        try {
            chooseCardPictureFile(qpath(source), qpath(member));
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        if (memberExists) {
            EXPECT_EQ(TempFolder::read(member), "the old picture");
            EXPECT_EQ(filesIn(member.parent_path()), std::set<std::string>{"Jan1.bmp"});
        } else {
            EXPECT_TRUE(filesIn(member.parent_path()).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PictureFiles, ChoiceFailure,
    ::testing::Values(
        FailureCase{"truncated JPEG", "photo.jpg",
                    [] {
                        const std::string bytes =
                            encodeJpeg(patternPicture(640, 480), JpegKind::Rgb420);
                        // Keeping two thirds of the file cuts into the compressed image data, well
                        // past the headers.
                        return bytes.substr(0, bytes.size() * 2 / 3);
                    },
                    "Obrázek \"photo.jpg\" nelze načíst: Předčasný konec souboru JPEG"},
        FailureCase{"BMP named JPEG", "photo.JPEG",
                    [] { return encodeBmp(patternPicture(64, 48), BmpOptions{}); },
                    "Obrázek \"photo.JPEG\" nelze načíst: Nejde o soubor JPEG: začíná bajty 0x42 "
                    "0x4D"},
        FailureCase{"truncated BMP", "photo.bmp",
                    [] {
                        const std::string bytes = encodeBmp(patternPicture(64, 48), BmpOptions{});
                        // With 1000 bytes gone, the reader reports 9216 bytes needed, which is 64
                        // × 48 × 3, against 8216 present.
                        return bytes.substr(0, bytes.size() - 1000);
                    },
                    "Obrázek \"photo.bmp\" nelze načíst: Obrázek BMP je poškozený: soubor je "
                    "zkrácený: data obrázku potřebují 9216 bajtů, soubor jich obsahuje 8216"},
        FailureCase{"JPEG named BMP", "photo.bmp",
                    [] { return encodeJpeg(patternPicture(64, 48), JpegKind::Rgb420); },
                    "Obrázek \"photo.bmp\" nelze načíst: Obrázek BMP je poškozený: soubor "
                    "nezačíná znaky \"BM\""}));

TEST(ChooseCardPictureFile, StoresAGrayscaleJpegInGrey) {
    TempFolder folder;
    const auto source =
        folder.write("scan.jpg", encodeJpeg(patternPicture(300, 400), JpegKind::Gray));
    // The member lies beside the source here, without a TEMP folder.
    const auto member = folder.path() / "Jan1.bmp";
    ASSERT_EQ(chooseCardPictureFile(qpath(source), qpath(member)), PictureChoice::Stored);
    const QImage stored = loadBitmapFile(qpath(member));
    // 300 × 400: DW 179 (0.6 as a double is just below 0.6), X 70; inside, every pixel is grey.
    int greys = 0;
    // Every third pixel is sampled, but only within the picture's columns 70 to 249, so the white
    // bars are skipped.
    for (int y = 0; y < 240; y += 3)
        for (int x = 70; x < 250; x += 3) {
            const QRgb c = stored.pixel(x, y);
            ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
            // Non-white greys are counted, so a card that came out all white cannot pass.
            greys += qRed(c) != 255;
        }
    EXPECT_GT(greys, 0);
}

} // namespace
