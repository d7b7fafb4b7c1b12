// The tag and header readers on small crafted streams: ID3v1 and ID3v2 with their text encodings,
// genres and comments, the MPEG frame search, the WMA header walk and APE tags, with the sizes and
// counts of crafted files that must not make a reader allocate, loop or read outside its block.
#include "fileinfo/KVLAudioInfoAPE.h"
#include "fileinfo/KVLAudioInfoMONKEY.h"
#include "fileinfo/KVLAudioInfoMP3.h"
#include "fileinfo/KVLAudioInfoWAV.h"
#include "fileinfo/KVLAudioInfoWAVPACK.h"
#include "fileinfo/KVLAudioInfoWMA.h"
#include "fileinfo/KVLInfoStreams.h"
#include "platform/FormatSettings.h"
#include "platform/Utf16.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace rs {
namespace {

    using namespace std::string_literals;

    std::string LE16s(uint32_t v) { return { char(v), char(v >> 8) }; }
    std::string LE32s(uint32_t v) { return LE16s(v) + LE16s(v >> 16); }
    std::string BE32s(uint32_t v) { return { char(v >> 24), char(v >> 16), char(v >> 8), char(v) }; }
    std::string SyncSafe(uint32_t v)
    {
        return { char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F) };
    }

    TMemoryByteStream Stream(const std::string& bytes) { return TMemoryByteStream(TBytes(bytes.begin(), bytes.end())); }

    // ---- APE items, which the MPEG and WavPack cases append too ----

    std::string Item(const std::string& key, const std::string& value, uint32_t flags = 0)
    {
        return LE32s(uint32_t(value.size())) + LE32s(flags) + key + '\0' + value;
    }
    std::string ApeTag(const std::string& items, uint32_t count, uint32_t version = 2000, uint32_t flags = 0)
    {
        return items + "APETAGEX" + LE32s(version) + LE32s(uint32_t(items.size() + 32)) + LE32s(count) + LE32s(flags)
            + std::string(8, '\0');
    }

    // ---- ID3 ----

    std::string ID3v1(const std::string& title, uint8_t byte125, uint8_t byte126, uint8_t genre)
    {
        std::string block = "TAG" + title + std::string(30 - title.size(), '\0') + std::string(60, 'x') + "1999";
        block += std::string(28, 'c') + char(byte125) + char(byte126) + char(genre);
        return block;
    }

    TEST(ID3v1Tag, ReadsBothLayoutsAndGenres)
    {
        auto v10 = Stream(std::string(10, 'a') + ID3v1("Song", 'c', 'c', 12));
        TID3v1Tag tag;
        ASSERT_EQ(tag.ReadFromStream(v10), kMpegRead);
        EXPECT_FALSE(tag.IsVersion11);
        EXPECT_EQ(tag.Comment, std::string(30, 'c'));
        EXPECT_EQ(tag.Track, 0);
        EXPECT_EQ(tag.GetGenre(), ""); // index 12 is empty
        EXPECT_EQ(tag.Year, "1999");
        auto v11 = Stream(ID3v1("Song", 0, 5, 255));
        ASSERT_EQ(tag.ReadFromStream(v11), kMpegRead);
        EXPECT_TRUE(tag.IsVersion11);
        EXPECT_EQ(tag.Track, 5);
        EXPECT_EQ(tag.Comment, std::string(28, 'c') + std::string(2, '\0'));
        EXPECT_EQ(tag.GetGenre(), "");
        auto shortStream = Stream("TAG");
        EXPECT_EQ(tag.ReadFromStream(shortStream), kMpegStreamEnded);
        // Without a tag the cleared genre index 0 names no genre; with one, 0 is Blues.
        EXPECT_EQ(tag.GetGenre(), "");
        auto noTag = Stream(std::string(200, 'x'));
        EXPECT_EQ(tag.ReadFromStream(noTag), kMpegNoTag);
        EXPECT_EQ(tag.GetGenre(), "");
        auto blues = Stream(ID3v1("Song", 0, 0, 0));
        ASSERT_EQ(tag.ReadFromStream(blues), kMpegRead);
        EXPECT_EQ(tag.GetGenre(), "Blues");
    }

    std::string Frame3(const std::string& id, const std::string& body)
    {
        return id + BE32s(uint32_t(body.size())) + "\0\0"s + body;
    }
    std::string Tag3(const std::string& frames, uint8_t version = 3, uint8_t flags = 0)
    {
        return "ID3"s + char(version) + '\0' + char(flags) + SyncSafe(uint32_t(frames.size())) + frames;
    }

    TEST(ID3v2Tag, DecodesTheFourTextEncodings)
    {
        struct TCase
        {
            std::string body;
            std::string text;
        } cases[] = {
            { "\x01\xFF\xFE"s + "A\0B\0\0\0"s, "AB" },
            { "\x01\xFE\xFF"s + "\0A\0B\0\0"s, "AB" },
            { "\x02"s + "\0A\0B"s, "AB" },
            { "\x03"
              "caf\xC3\xA9",
                "caf\xC3\xA9" },
            { "\x00"
              "caf\xE9"s,
                "caf\xC3\xA9" },
            { "\x01\xFF\xFE"s + "\x00\xD8"s + "A\0"s, "?A" }, // an unpaired surrogate
            // UTF-16 without its mark: the zero bytes tell the order, else it is big-endian, and no
            // character is lost; a mark in encoding 2 gives the order too.
            { "\x01"s + "o\0 \0B\0O\0M\0"s, "o BOM" },
            { "\x01"s + "\0o\0 \0B\0O\0M"s, "o BOM" },
            { "\x01"s + "\x4E\x2D\x65\x87"s, "\xE4\xB8\xAD\xE6\x96\x87" },
            { "\x01"s + "\xE9\0t\0\xE9\0\0\0"s, "\xC3\xA9t\xC3\xA9" },
            { "\x02\xFF\xFE"s + "A\0B\0"s, "AB" },
            { "\x02\xFE\xFF"s + "\0A\0B"s, "AB" },
            // Declared UTF-8 that is not: each piece that is no UTF-8 (a stray byte, a cut sequence,
            // an overlong form, a surrogate) becomes U+FFFD.
            { "\x03"
              "Bad \xFF\xFE utf8 \xC3"s,
                "Bad \xEF\xBF\xBD\xEF\xBF\xBD utf8 \xEF\xBF\xBD" },
            { "\x03"
              "\xC0\xAFx\xED\xA0\x80"s,
                "\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
            { "\x07"
              "x",
                "" },
            // UTF-16 texts too short for their byte-order mark are empty.
            { "\x01"
              "A",
                "" },
            { "\x01", "" },
            { "\x01\xFF\xFE"
              "A",
                "" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Hex(c.body));
            auto stream = Stream(Tag3(Frame3("TIT2", c.body)));
            TID3v2Tag tag;
            ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
            EXPECT_EQ(tag.GetTitle(), c.text);
        }
    }

    // The bytes of one UTF-8 text in UTF-16 of the order given.
    std::string Utf16Bytes(const std::string& utf8, bool bigEndian) { return UTF8ToUTF16Bytes(utf8, bigEndian); }

    // CJK titles (with the U+4E00 and U+3000 that put a zero at the odd place of a big-endian unit),
    // Latin ones with U+0100, and characters beyond U+FFFF, in every encoding that can hold them:
    // encoding 2 is big-endian, a mark gives the order in encodings 1 and 2, and encoding 1 without
    // one is read in the only order that gives well-formed UTF-16 where only one does.
    const char* const kID3Titles[] = { "\xE7\xAC\xAC\xE4\xB8\x80", // 第一
        "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x80\x80\xE9\xA7\x85", // 東京　駅
        "\xE6\x97\xA5\xE4\xBB\x98\xE4\xB8\x80\xE8\xA6\xA7", // 日付一覧
        "\xC4\x80", // Ā
        "Caf\xC3\xA9 \xC4\x80ge", "\xF0\x9F\x98\x80\xF0\x9D\x84\x9E x" }; // U+1F600 U+1D11E

    // Every title as a frame body in each way of writing it that names its byte order.
    std::vector<std::string> TitleBodies(const std::string& title)
    {
        return { "\x01\xFF\xFE"s + Utf16Bytes(title, false), "\x01\xFE\xFF"s + Utf16Bytes(title, true),
            "\x02"s + Utf16Bytes(title, true), "\x02\xFE\xFF"s + Utf16Bytes(title, true),
            "\x02\xFF\xFE"s + Utf16Bytes(title, false), "\x02"s + Utf16Bytes(title, true) + "\0\0"s, "\x03"s + title };
    }

    TEST(ID3v2Tag, UTF16TitlesReadInTheOrderTheirEncodingOrMarkGives)
    {
        for (const char* title : kID3Titles) {
            for (const std::string& body : TitleBodies(title)) {
                SCOPED_TRACE(testing::Hex(body));
                auto stream = Stream(Tag3(Frame3("TIT2", body)));
                TID3v2Tag tag;
                ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
                EXPECT_EQ(tag.GetTitle(), title);
            }
        }
        // Encoding 1 without a mark where only one order is well-formed: 日付一覧 read little-endian
        // holds an unpaired surrogate (U+D84E), and its little-endian bytes read big-endian do too,
        // although each has a zero at the place that would point the other way.
        const std::string nichi = kID3Titles[2];
        for (const bool bigEndian : { true, false }) {
            auto stream = Stream(Tag3(Frame3("TIT2", "\x01"s + Utf16Bytes(nichi, bigEndian))));
            TID3v2Tag tag;
            ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
            EXPECT_EQ(tag.GetTitle(), nichi) << bigEndian;
        }
        // A comment's description and text in encoding 2.
        auto comment = Stream(Tag3(Frame3(
            "COMM", "\x02"s + "eng"s + Utf16Bytes(kID3Titles[1], true) + "\0\0"s + Utf16Bytes(kID3Titles[0], true))));
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(comment), kMpegRead);
        EXPECT_EQ(tag.GetCommentDescription(tag.Frames[0]), kID3Titles[1]);
        EXPECT_EQ(tag.GetCommentText(tag.Frames[0].Data, 4, 2), kID3Titles[0]);
    }

    // A tag before an MPEG frame header, so that exiftool takes the file for MP3.
    std::string BeforeMpegFrame(const std::string& tag) { return tag + "\xFF\xFB\x90\x00"s + std::string(400, '\0'); }

    // The titles exiftool reads from the files with one run over them all, a line each in the order
    // given; nothing where exiftool fails.
    std::optional<std::vector<std::string>> ExiftoolTitles(const std::vector<std::string>& files)
    {
        const testing::TTempFolder folder;
        std::string names;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string name = "t" + std::to_string(i + 1) + ".mp3";
            testing::WriteBytes(folder / name, files[i]);
            names += " " + name;
        }
        const std::optional<std::string> out
            = testing::RunOnBytes(folder, "exiftool -q -p '$Title'" + names + " > out", "");
        if (!out.has_value())
            return std::nullopt;
        std::vector<std::string> lines;
        std::istringstream stream(*out);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    TEST(ID3v2Tag, UTF16TitlesAsExiftoolReadsThem)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        // Each title in a file of its own; one exiftool run reads them all. The titles beyond U+FFFF,
        // and those whose UTF-16 holds two zero bytes across a unit boundary ("é Ā"), are left out:
        // exiftool reads UTF-16 as UCS-2 (each surrogate on its own) and splits a text at any two
        // zero bytes, even across two units.
        std::vector<std::string> files;
        std::vector<std::string> titles;
        for (const char* title : { kID3Titles[0], kID3Titles[1], kID3Titles[2], kID3Titles[3], "Caf\xC3\xA9" }) {
            for (const std::string& body : TitleBodies(title)) {
                files.push_back(BeforeMpegFrame(Tag3(Frame3("TIT2", body))));
                titles.push_back(title);
            }
        }
        const std::optional<std::vector<std::string>> lines = ExiftoolTitles(files);
        ASSERT_TRUE(lines.has_value());
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(testing::Hex(files[i].substr(20, 24)));
            ASSERT_LT(i, lines->size());
            const std::string& line = (*lines)[i];
            auto stream = Stream(files[i]);
            TID3v2Tag tag;
            ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
            EXPECT_EQ(tag.GetTitle(), line);
            EXPECT_EQ(tag.GetTitle(), titles[i]);
        }
    }

    // ID3v2.4 lists: values ended by a zero character (a zero unit in UTF-16). Each case names its
    // values and how each is written: in encoding 1 a value starts with its own mark ('<' little-,
    // '>' big-endian, '-' none); encodings 2 and 3 carry none.
    struct TListCase
    {
        uint8_t encoding;
        std::vector<std::string> values;
        std::string marks; // encoding 1: one of '<', '>', '-' for each value
    };

    std::string ListBody(const TListCase& c)
    {
        std::string body(1, char(c.encoding));
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (i > 0)
                body += c.encoding == 3 ? "\0"s : "\0\0"s;
            if (c.encoding == 3) {
                body += c.values[i];
                continue;
            }
            // An unmarked value is written in the order of the mark before it (encoding 2: big-endian).
            const size_t mark = c.encoding == 1 ? c.marks.find_last_of("<>", i) : std::string::npos;
            const bool bigEndian = mark == std::string::npos || c.marks[mark] == '>';
            if (mark == i)
                body += bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
            body += Utf16Bytes(c.values[i], bigEndian);
        }
        return body;
    }

    std::string Joined(const std::vector<std::string>& values, char separator)
    {
        std::string text;
        for (size_t i = 0; i < values.size(); ++i)
            text += (i > 0 ? std::string(1, separator) : std::string()) + values[i];
        return text;
    }

    const std::vector<TListCase>& ListCases()
    {
        static const std::vector<TListCase> cases = [] {
            std::vector<TListCase> all = {
                { 1, { "X", "Y" }, "<<" },
                { 1, { "X", "Y", "Z" }, "<><" },
                { 1, { "\xE6\x9D\xB1\xE4\xBA\xAC", "Caf\xC3\xA9", "\xE2\x82\xAC" }, "><>" },
                // A writer that marks the first value only: the rest follow its order.
                { 1, { "Alpha", "Beta", "Gamma" }, "<--" },
                { 1, { "Alpha", "Beta" }, ">-" },
                { 2, { "X", "Y" }, "" },
                { 3, { "X", "Y" }, "" },
                { 3, { "Caf\xC3\xA9", "\xE6\x9D\xB1\xE4\xBA\xAC", "Z" }, "" },
            };
            // Two to ten values, each marked (alternating orders) in encoding 1, and in encoding 3.
            for (size_t count = 2; count <= 10; ++count) {
                TListCase marked { 1, {}, "" };
                TListCase utf8 { 3, {}, "" };
                for (size_t i = 0; i < count; ++i) {
                    const std::string value = "V" + std::to_string(i) + " \xC3\xA9";
                    marked.values.push_back(value);
                    marked.marks += i % 2 == 0 ? '<' : '>';
                    utf8.values.push_back(value);
                }
                all.push_back(marked);
                all.push_back(utf8);
            }
            return all;
        }();
        return cases;
    }

    TEST(ID3v2Tag, ListValuesEachStartWithTheirOwnMark)
    {
        // The values are joined by a zero character, as the values of a list in every encoding are,
        // which the readers' texts turn into blanks; no mark is read as a character.
        for (const TListCase& c : ListCases()) {
            const std::string body = ListBody(c);
            SCOPED_TRACE(testing::Hex(body));
            auto stream = Stream(Tag3(Frame3("TIT2", body), 4));
            TID3v2Tag tag;
            ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
            EXPECT_EQ(tag.GetTitle(), Joined(c.values, '\0'));
        }
        // A terminator after the last value is no empty value.
        auto ended = Stream(Tag3(Frame3("TIT2", "\x01\xFF\xFE"s + "X\0\0\0\xFF\xFE"s + "Y\0\0\0"s), 4));
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(ended), kMpegRead);
        EXPECT_EQ(tag.GetTitle(), "X\0Y"s);
        // A comment's text is a list too.
        auto comment = Stream(
            Tag3(Frame3("COMM", "\x01"s + "eng"s + "\xFF\xFE\0\0"s + "\xFF\xFE"s + "A\0\0\0\xFE\xFF"s + "\0B"s), 4));
        ASSERT_EQ(tag.ReadFromStream(comment), kMpegRead);
        EXPECT_EQ(tag.GetCommentText(tag.Frames[0].Data, 4, 1), "A\0B"s);
    }

    TEST(ID3v2Tag, ListValuesAsExiftoolReadsThem)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        // exiftool joins the values with "/"; one run reads every file.
        std::vector<std::string> files;
        for (const TListCase& c : ListCases())
            files.push_back(BeforeMpegFrame(Tag3(Frame3("TIT2", ListBody(c)), 4)));
        const std::optional<std::vector<std::string>> lines = ExiftoolTitles(files);
        ASSERT_TRUE(lines.has_value());
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string& file = files[i];
            SCOPED_TRACE(testing::Hex(file.substr(20)));
            ASSERT_LT(i, lines->size());
            const std::string& line = (*lines)[i];
            auto stream = Stream(file);
            TID3v2Tag tag;
            ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
            std::string title = tag.GetTitle();
            std::replace(title.begin(), title.end(), '\0', '/');
            EXPECT_EQ(title, line);
        }
    }

    TEST(ID3v2Tag, TextsTooShortForTheirEncodingAreEmptyAndRaiseNothing)
    {
        // A title of one UTF-16 byte: 22 bytes in all.
        const std::string title
            = "\x49\x44\x33\x03\x00\x00\x00\x00\x00\x0c\x54\x49\x54\x32\x00\x00\x00\x02\x00\x00\x01\x41"s;
        ASSERT_EQ(title.size(), 22u);
        auto stream = Stream(title);
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
        EXPECT_EQ(tag.GetTitle(), "");
        // A comment whose description and text are one UTF-16 byte each.
        auto comment = Stream(Tag3(Frame3("COMM",
            "\x01"
            "eng"
            "D\0\0T"s)));
        ASSERT_EQ(tag.ReadFromStream(comment), kMpegRead);
        EXPECT_EQ(tag.GetComment(), "");
        EXPECT_EQ(tag.GetCommentDescription(tag.Frames[0]), "");
        EXPECT_EQ(tag.GetCommentText(tag.Frames[0].Data, 4, 1), "");
    }

    TEST(ID3v2Tag, ResolvesGenresAndTakesTheLaterOfTwoTitles)
    {
        const std::pair<std::string, std::string> genres[] = { { "(13)", "Pop" }, { "(300)", "Space" },
            { "(17)Rock", "Rock" }, { "17", "17" }, { "Jazz", "Jazz" }, { "(RX)", "(RX)" } };
        for (const auto& [text, genre] : genres)
            EXPECT_EQ(TID3v2Tag::ResolveGenre(text), genre) << text;
        auto stream = Stream(Tag3(Frame3("TIT2", "\x03One") + Frame3("TIT2", "\x03Two")));
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
        EXPECT_EQ(tag.GetTitle(), "Two");
    }

    TEST(ID3v2Tag, TheCommentIsTheFirstWithoutADescription)
    {
        auto stream = Stream(Tag3(Frame3("COMM",
                                      "\x03"
                                      "engdesc\0first"s)
            + Frame3("COMM",
                "\x03"
                "deu\0second"s)));
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(stream), kMpegRead);
        EXPECT_EQ(tag.GetComment(), "second");
    }

    TEST(ID3v2Tag, SizesFromTheFileNeverAllocateOrMoveBack)
    {
        TID3v2Tag tag;
        // The footer flag of version 4 adds 10 to the tag size.
        auto footer = Stream(Tag3(std::string(20, '\0'), 4, 0x10));
        ASSERT_EQ(tag.ReadFromStream(footer), kMpegRead);
        EXPECT_EQ(tag.TagSize, 20 + 20);
        // A frame claiming 0xFFFFFFF0 bytes: code 6, no frame kept, nothing read beyond the header.
        auto huge = Stream(Tag3(Frame3("TIT2",
                                    "\x03"
                                    "abc")
            + "TALB" + BE32s(0xFFFFFFF0) + "\0\0"s + "xyz"));
        TCountingByteStream counting(huge);
        EXPECT_EQ(tag.ReadFromStream(counting), kMpegStreamEnded);
        EXPECT_EQ(tag.Frames.size(), 1u);
        EXPECT_LT(counting.LargestRead, 100u);
        // An extended header of version 4 whose size (3) is smaller than what was read: code 11.
        auto extended = Stream("ID3\x04\0\x40"s + SyncSafe(30) + SyncSafe(3) + "\x01\0"s + std::string(30, '\0'));
        EXPECT_EQ(tag.ReadFromStream(extended), kMpegOtherError);
        // Version 3 counts the size without its own four bytes: 6 means 10 bytes in all.
        auto extended3 = Stream("ID3\x03\0\x40"s + SyncSafe(30) + BE32s(6) + "\0\0"s + std::string(4, '\0')
            + Frame3("TIT2", "\x03Ok") + std::string(10, '\0'));
        ASSERT_EQ(tag.ReadFromStream(extended3), kMpegRead);
        EXPECT_EQ(tag.GetTitle(), "Ok");
    }

    // ---- MPEG ----

    // An MPEG-1 Layer III header at 128 kbit/s, 44.1 kHz, joint stereo, without padding: 417 bytes.
    const std::string kFrameHeader = "\xFF\xFB\x90\x44";

    std::string Frames(size_t count, const std::string& firstBody = {})
    {
        std::string bytes;
        for (size_t i = 0; i < count; ++i) {
            std::string frame = kFrameHeader + (i == 0 ? firstBody : std::string());
            frame.resize(417, '\0');
            bytes += frame;
        }
        return bytes;
    }

    TEST(MpegInfo, ConstantBitRateFromTheFirstOfThreeChainedFrames)
    {
        // 4,000,000 bytes of frames after a tag of 100 bytes: 250 s at 128 kbit/s. A false sync with
        // garbage comes first.
        std::string bytes = std::string(100, 'T') + "\xFF\xFB\x90\x44garbage";
        const size_t start = bytes.size();
        std::string frames = Frames(4000000 / 417 + 1);
        frames.resize(4000000 - 11);
        bytes += frames;
        auto stream = Stream(bytes);
        stream.Seek(100);
        TMpegInfo mpeg;
        ASSERT_EQ(mpeg.ReadFromStream(stream), kMpegRead);
        EXPECT_EQ(mpeg.FirstFramePosition, int64_t(start));
        EXPECT_EQ(mpeg.BitRate, 128);
        EXPECT_EQ(mpeg.SampleRate, 44100);
        EXPECT_DOUBLE_EQ(mpeg.Duration, double(bytes.size() - start) * 8 / 128000);
        EXPECT_EQ(mpeg.GetChannels(), aicStereo);
        EXPECT_FALSE(mpeg.VBR);
    }

    TEST(MpegInfo, FrameCountsOfXingInfoAndVbriHeadersGiveTheDuration)
    {
        // The headers in the first frame (Xing and Info at 36 in MPEG-1 stereo, VBRI always at 36),
        // each counting 100 audio frames: 100 x 1,152 samples at 44.1 kHz, whatever the bytes and the
        // tags after them. Xing and VBRI give the average rate over the frames after the first,
        // truncated; Info marks a constant rate, the frame header's.
        const std::string xing = std::string(32, '\0') + "Xing" + BE32s(1) + BE32s(100);
        const std::string info = std::string(32, '\0') + "Info" + BE32s(1) + BE32s(100);
        const std::string vbri = std::string(32, '\0') + "VBRI" + "\0\x01\0\0\0\0"s + BE32s(5 * 417) + BE32s(100);
        const int32_t average = int(44.1 * (4 * 417) / (100 * 144));
        struct TCase
        {
            const char* name;
            std::string firstBody;
            std::string tail;
            int32_t bitRate;
            bool vbr;
        } cases[] = {
            { "Xing", xing, "", average, true },
            { "Xing before ID3v1", xing, ID3v1("x", 0, 0, 0), average, true },
            { "Info", info, "", 128, false },
            { "Info before APE and ID3v1", info, ApeTag(Item("Title", "T"), 1) + ID3v1("x", 0, 0, 0), 128, false },
            { "VBRI", vbri, "", average, true },
            // Encoders write the header frame at a rate of its own (ffmpeg at 64 kbit/s before frames
            // of 128): a constant rate is the audio frames'.
            { "Info in a frame of 64 kbit/s", info, "", 128, false },
            { "Xing in a frame of 64 kbit/s", xing, "", average, true },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::string frames = Frames(5, c.firstBody);
            if (std::string_view(c.name).ends_with("64 kbit/s")) {
                // 64 kbit/s at 44.1 kHz: 208 bytes.
                std::string header = "\xFF\xFB\x50\x44" + c.firstBody;
                header.resize(208, '\0');
                frames = header + frames.substr(417);
            }
            auto stream = Stream(frames + c.tail);
            TMpegInfo mpeg;
            ASSERT_EQ(mpeg.ReadFromStream(stream), kMpegRead);
            EXPECT_EQ(mpeg.FirstFramePosition, 0);
            EXPECT_EQ(mpeg.FrameCount, 100);
            EXPECT_DOUBLE_EQ(mpeg.Duration, 100 * 1152 / 44100.0);
            EXPECT_EQ(mpeg.BitRate, c.bitRate);
            EXPECT_EQ(mpeg.VBR, c.vbr);
        }
        // Without the frame-count flag the first frame is dropped; the second is taken as constant.
        std::string withoutCount = std::string(32, '\0') + "Xing" + BE32s(0) + BE32s(100);
        auto second = Stream(Frames(5, withoutCount));
        TMpegInfo mpeg;
        ASSERT_EQ(mpeg.ReadFromStream(second), kMpegRead);
        EXPECT_EQ(mpeg.FirstFramePosition, 417);
        EXPECT_FALSE(mpeg.VBR);
    }

    TEST(MpegInfo, TagsAtTheEndAreNoAudioOfAConstantRate)
    {
        // Ten frames of 417 bytes at 128 kbit/s, then an ID3v1 tag, an APE tag (with and without its
        // header) or both: the duration is the frames' alone.
        const std::string items = Item("Title", "T");
        const std::string ape = ApeTag(items, 1);
        const std::string apeWithHeader = "APETAGEX" + LE32s(2000) + LE32s(uint32_t(items.size() + 32)) + LE32s(1)
            + LE32s(0xA0000000) + std::string(8, '\0') + ApeTag(items, 1, 2000, 0x80000000);
        for (const std::string& tail :
            { std::string(), ID3v1("x", 0, 0, 0), ape, ape + ID3v1("x", 0, 0, 0), apeWithHeader }) {
            SCOPED_TRACE(tail.size());
            auto stream = Stream(Frames(10) + tail);
            TMpegInfo mpeg;
            ASSERT_EQ(mpeg.ReadFromStream(stream), kMpegRead);
            EXPECT_EQ(mpeg.AudioEnd, 4170);
            EXPECT_DOUBLE_EQ(mpeg.Duration, 4170 * 8 / 128000.0);
            EXPECT_EQ(mpeg.FrameCount, 10);
        }
    }

    TEST(MpegInfo, LayerTwoModesAndReservedFieldsAreNotFrames)
    {
        const uint8_t layer2Mono32[4] = { 0xFF, 0xFD, 0x10, 0xC0 };
        EXPECT_TRUE(TMpegInfo::DecodeHeader(layer2Mono32, 0).Valid);
        const uint8_t layer2Stereo32[4] = { 0xFF, 0xFD, 0x10, 0x00 };
        EXPECT_FALSE(TMpegInfo::DecodeHeader(layer2Stereo32, 0).Valid);
        const uint8_t reservedRate[4] = { 0xFF, 0xFB, 0x9C, 0x00 };
        EXPECT_FALSE(TMpegInfo::DecodeHeader(reservedRate, 0).Valid);
        const uint8_t badIndex[4] = { 0xFF, 0xFB, 0xF0, 0x00 };
        EXPECT_FALSE(TMpegInfo::DecodeHeader(badIndex, 0).Valid);
        EXPECT_EQ(TMpegInfo::FrameLength(1, 3, 1, 44100, 128), 418);
    }

    // ---- WMA ----

    const std::string kHeaderGuid = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s;
    const std::string kFileGuid = "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65"s;
    const std::string kStreamGuid = "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65"s;
    const std::string kContentGuid = "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s;
    const std::string kExtendedGuid = "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50"s;

    std::string Object(const std::string& guid, const std::string& body)
    {
        return guid + LE32s(uint32_t(24 + body.size())) + LE32s(0) + body;
    }
    std::string Utf16(const std::string& ascii)
    {
        std::string bytes;
        for (char c : ascii)
            bytes += std::string { c, '\0' };
        return bytes + "\0\0"s;
    }
    std::string Descriptor(const std::string& name, uint16_t type, const std::string& value)
    {
        return LE16s(uint32_t(Utf16(name).size())) + Utf16(name) + LE16s(type) + LE16s(uint32_t(value.size())) + value;
    }
    std::string LE64s(uint64_t v) { return LE32s(uint32_t(v)) + LE32s(uint32_t(v >> 32)); }
    // The File Properties Object's body from its file id on: the play duration (100 ns units) at
    // object offset 64, the preroll (ms) at 80 and the maximum bit rate at 100.
    std::string FileProperties(uint64_t playDuration, uint64_t preroll, uint32_t maxBitRate)
    {
        return std::string(40, '\0') + LE64s(playDuration) + LE64s(0) + LE64s(preroll) + std::string(12, '\0')
            + LE32s(maxBitRate);
    }
    std::string Asf(const std::vector<std::string>& objects, uint32_t byteRate, uint32_t count = 0,
        size_t fileSize = 1600000, const std::string& fileProperties = FileProperties(0, 0, 128000))
    {
        std::string body;
        for (const std::string& object : objects)
            body += object;
        body = Object(kFileGuid, fileProperties)
            + Object(kStreamGuid, std::string(56, '\0') + LE16s(2) + LE32s(44100) + LE32s(byteRate)) + body;
        std::string header = kHeaderGuid + LE32s(uint32_t(30 + body.size())) + LE32s(0)
            + LE32s(count ? count : uint32_t(objects.size() + 2)) + "\x01\x02" + body;
        header.resize(fileSize, '\0');
        return header;
    }

    TEST(WMATag, StreamValuesTextsAndThePlausibilityTest)
    {
        const std::string content
            = Object(kContentGuid, LE16s(12) + LE16s(0) + LE16s(0) + LE16s(0) + LE16s(0) + Utf16("First"));
        const std::string extended = Object(kExtendedGuid,
            LE16s(3) + Descriptor("WM/Title", 0, Utf16("Mixed")) + Descriptor("WM/TRACK", 3, LE32s(9))
                + Descriptor("WM/AlbumTitle", 0, Utf16(std::string(300, 'a'))));
        auto stream = Stream(Asf({ extended, content }, 16000));
        TWMATag tag;
        ASSERT_TRUE(tag.ReadFromStream(stream));
        EXPECT_TRUE(tag.Exists);
        EXPECT_DOUBLE_EQ(tag.Duration, 100.0);
        EXPECT_EQ(tag.BitRate, 128);
        EXPECT_EQ(tag.GetChannelMode(), aicStereo);
        EXPECT_EQ(tag.Title, "First"); // the later Content Description wins over WM/Title
        EXPECT_EQ(tag.Track, 0); // a DWORD track is passed over
        EXPECT_EQ(tag.Album, std::string(250, 'a'));
        // An uncompressed byte rate fails the test: still True, nothing kept.
        auto raw = Stream(Asf({ content }, 96000));
        ASSERT_TRUE(tag.ReadFromStream(raw));
        EXPECT_FALSE(tag.Exists);
        EXPECT_EQ(tag.Title, "");
    }

    TEST(WMATag, DurationIsThePlayDurationLessThePreroll)
    {
        // 5.340 s after a preroll of 3.1 s; without a play duration (a live stream), or with one no
        // longer than the preroll, the 1,600,000 bytes at 128,000 bit/s.
        struct TCase
        {
            uint64_t play, preroll;
            double duration;
        } cases[] = {
            { 84400000, 3100, 5.34 },
            { 20000000, 0, 2.0 },
            { 0, 3100, 100.0 },
            { 0, 0, 100.0 },
            { 31000000, 3100, 100.0 },
            { 10000000, 3100, 100.0 },
            { UINT64_MAX, UINT64_MAX, 100.0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.play) + " " + std::to_string(c.preroll));
            auto stream = Stream(Asf({}, 16000, 0, 1600000, FileProperties(c.play, c.preroll, 128000)));
            TWMATag tag;
            ASSERT_TRUE(tag.ReadFromStream(stream));
            EXPECT_TRUE(tag.Exists);
            EXPECT_NEAR(tag.Duration, c.duration, 1e-9);
        }
    }

    TEST(WMATag, ACraftedObjectCountOrSizeEndsTheWalkInsideTheHeader)
    {
        // 0xFFFFFFFF objects, the third of size 0: the values read so far stay, no read leaves the
        // header.
        std::string bytes = Asf({ kContentGuid + LE32s(0) + LE32s(0) }, 16000, 0xFFFFFFFF, 4000);
        auto stream = Stream(bytes);
        TCountingByteStream counting(stream);
        TWMATag tag;
        ASSERT_TRUE(tag.ReadFromStream(counting));
        EXPECT_TRUE(tag.Exists);
        EXPECT_LE(counting.HighestEnd, 30u + 24 + 80 + 24 + 70 + 24);
        EXPECT_FALSE(
            tag.ReadFromStream(*std::make_unique<TMemoryByteStream>(TBytes(kHeaderGuid.begin(), kHeaderGuid.end()))));
    }

    // ---- APE ----

    TEST(APEv2Tag, ItemsTextsAndTheFooterBeforeAnID3v1Tag)
    {
        TScopedFormatSettings settings(".", ",");
        const std::string items = Item("Title", "One") + Item("Artist", "Two") + Item("Link", "x", 4)
            + Item("title", "Three") + Item("Comment", std::string(500, 'b'), 2);
        auto stream = Stream("audio" + ApeTag(items, 5) + ID3v1("x", 0, 0, 0));
        stream.Seek(3);
        TAPEv2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(stream), kApeRead);
        EXPECT_EQ(stream.Position(), 3u);
        EXPECT_EQ(tag.FrameCount(), 4); // the locator is passed over
        EXPECT_EQ(tag.Title, "Three");
        EXPECT_EQ(tag.Artist, "Two");
        EXPECT_EQ(tag.Comment, "BINARY 500 Byte");
    }

    TEST(APEv2Tag, VersionOneTextsAreInTheAnsiCodePage)
    {
        ::setenv("RUNESHIFT_ANSI_CODEPAGE", "1252", 1);
        auto stream = Stream(ApeTag(Item("Artist", "Andr\xE9"), 1, 1000));
        TAPEv2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(stream), kApeRead);
        EXPECT_EQ(tag.Artist, "Andr\xC3\xA9");
        auto v3000 = Stream(ApeTag(Item("Artist", "x"), 1, 3000));
        EXPECT_EQ(tag.ReadFromStream(v3000), kApeBadVersion);
        EXPECT_EQ(tag.FrameCount(), 0);
    }

    TEST(APEv2Tag, CraftedCountsAndKeysEndTheReadingInsideTheTag)
    {
        struct TCase
        {
            const char* name;
            std::string bytes;
            int32_t code;
            int32_t frames;
        } cases[] = {
            { "count 0xFFFFFFFF", ApeTag(Item("Title", "One"), 0xFFFFFFFF), kApeOtherError, 1 },
            { "key without zero byte", ApeTag(Item("Title", "One") + LE32s(1) + LE32s(0) + "Keykeykey", 2),
                kApeOtherError, 1 },
            { "value beyond the tag", ApeTag(LE32s(1000) + LE32s(0) + "K\0v"s, 1), kApeBadItem, 0 },
            { "value beyond the items", ApeTag(LE32s(12) + LE32s(0) + "K\0vv"s, 1), kApeOtherError, 0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            auto stream = Stream("lead" + c.bytes);
            TCountingByteStream counting(stream);
            TAPEv2Tag tag;
            EXPECT_EQ(tag.ReadFromStream(counting), c.code);
            EXPECT_EQ(tag.FrameCount(), c.frames);
            EXPECT_EQ(tag.Title, ""); // texts only after a complete read
            EXPECT_GE(counting.LowestOffset.value_or(4), 4u);
        }
        // A tag size reaching before the start of the stream.
        auto before = Stream("APETAGEX" + LE32s(2000) + LE32s(5000) + LE32s(1) + LE32s(0) + std::string(8, '\0'));
        TAPEv2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(before), kApeOtherError);
    }

    // ---- WavPack, Monkey's Audio, WAV ----

    TEST(WavePackTag, BlockHeadersGiveChannelsBitsAndCountedSamples)
    {
        // Version 4, mono, 24 bit (3 bytes), rate index 9 (44,100), total samples unknown: two blocks
        // of 1,000 samples are counted.
        const uint32_t flags = 2 | 4 | (9u << 23);
        const auto block = [&](uint32_t total) {
            std::string b = "wvpk" + LE32s(24 + 40) + LE16s(0x410) + "\0\0"s + LE32s(total) + LE32s(0) + LE32s(1000)
                + LE32s(flags) + LE32s(0);
            return b + std::string(40, '\0');
        };
        auto stream = Stream(block(0xFFFFFFFF) + block(0) + ApeTag(Item("Title", "T"), 1));
        TWavePackTag tag;
        ASSERT_TRUE(tag.ReadFromStream(stream));
        EXPECT_EQ(tag.Channels(), aicMono);
        EXPECT_EQ(tag.Bits, 24);
        EXPECT_EQ(tag.Version, 4);
        EXPECT_DOUBLE_EQ(tag.Duration, 2000.0 / 44100);
        EXPECT_EQ(tag.Title, "T");
        // Without a tag the header's values stand alone.
        auto untagged = Stream(block(5000));
        ASSERT_TRUE(tag.ReadFromStream(untagged));
        EXPECT_FALSE(tag.Exists);
        EXPECT_EQ(tag.Title, "");
        EXPECT_EQ(tag.Channels(), aicMono);
        EXPECT_DOUBLE_EQ(tag.Duration, 5000.0 / 44100);
    }

    TEST(WavePackTag, RiffWrappedFilesBeforeVersionFourWithAndWithoutTags)
    {
        // A RIFF WAVE wrapper of 22,050 Hz stereo 16-bit, then the old header: version 3, bits 0 and
        // flag 0x10 (lossless), 44,100 samples.
        const std::string format
            = "fmt " + LE32s(16) + LE16s(1) + LE16s(2) + LE32s(22050) + LE32s(88200) + LE16s(4) + LE16s(16);
        const std::string header = "wvpk" + LE32s(1000) + LE16s(3) + LE16s(0) + LE16s(0x10) + LE16s(0) + LE32s(44100)
            + std::string(16, '\0');
        const std::string file
            = "RIFF" + LE32s(0) + "WAVE" + format + "data" + LE32s(1000) + header + std::string(100, '\0');
        for (const std::string& tail : { std::string(), ApeTag(Item("Artist", "A"), 1) }) {
            SCOPED_TRACE(tail.size());
            auto stream = Stream(file + tail);
            TWavePackTag tag;
            ASSERT_TRUE(tag.ReadFromStream(stream));
            EXPECT_EQ(tag.Version, 3);
            EXPECT_EQ(tag.SampleRate, 22050);
            EXPECT_EQ(tag.Channels(), aicStereo);
            EXPECT_EQ(tag.Encoder, "lossless");
            EXPECT_DOUBLE_EQ(tag.Duration, 2.0);
            EXPECT_EQ(tag.Artist, tail.empty() ? "" : "A");
        }
    }

    // A Monkey's Audio 3.99 descriptor and header: level, blocks per frame, final frame blocks and
    // total frames as given, 16 bits, mono, 8,000 Hz.
    std::string MonkeysAudio(uint32_t level, uint32_t blocksPerFrame, uint32_t finalBlocks, uint32_t totalFrames)
    {
        const std::string descriptor
            = "MAC " + LE16s(3990) + LE16s(0) + LE32s(52) + LE32s(24) + std::string(20, '\0') + std::string(16, '\0');
        return descriptor + LE16s(level) + LE16s(0) + LE32s(blocksPerFrame) + LE32s(finalBlocks) + LE32s(totalFrames)
            + LE16s(16) + LE16s(1) + LE32s(8000);
    }

    TEST(MonkeysAudioTag, CompressionNamesAndVersionTextWithAndWithoutTags)
    {
        for (const auto& [level, name] : { std::pair { 5000, "Insane" }, std::pair { 2500, "2500" } }) {
            for (const std::string& tail : { ApeTag(Item("Title", "T"), 1), std::string() }) {
                SCOPED_TRACE(tail.size());
                auto stream = Stream(MonkeysAudio(uint32_t(level), 1000, 500, 3) + tail);
                TMonkeysAudioTag tag;
                ASSERT_TRUE(tag.ReadFromStream(stream));
                EXPECT_EQ(tag.CompressionModeStr, name);
                EXPECT_EQ(tag.VersionStr, "3.99");
                EXPECT_EQ(tag.TotalSamples, 2500);
                EXPECT_EQ(tag.Channels(), aicMono);
                EXPECT_EQ(tag.Title, tail.empty() ? "" : "T");
            }
        }
    }

    TEST(MonkeysAudioTag, SampleCountsBeyondSixtyThreeBitsSaturate)
    {
        // 3,688,618,752 blocks per frame times 3,688,618,969 frames is about 1.4e19 samples, more than
        // a signed 64-bit count holds.
        auto stream = Stream(MonkeysAudio(2000, 3688618752u, 1000, 3688618970u));
        TMonkeysAudioTag tag;
        ASSERT_TRUE(tag.ReadFromStream(stream));
        EXPECT_EQ(tag.TotalSamples, INT64_MAX);
        EXPECT_DOUBLE_EQ(tag.Duration, double(INT64_MAX) / 8000);
        EXPECT_GE(tag.Bitrate, 0);
    }

    std::string WavFormat(uint32_t averageBytes)
    {
        return "fmt " + LE32s(16) + LE16s(1) + LE16s(2) + LE32s(44100) + LE32s(averageBytes) + LE16s(4) + LE16s(16);
    }

    TEST(WAVTag, ChunksAfterTheFormatArePassedOver)
    {
        // 176,400 bytes per second and a data chunk of 1,764,000 bytes: 10 s and 1,411,200 bit/s; a
        // LIST chunk between the two.
        const std::string bytes = "RIFF" + LE32s(0) + "WAVE" + WavFormat(176400) + "LIST" + LE32s(4) + "INFO" + "data"
            + LE32s(1764000) + std::string(1764000, '\0');
        auto stream = Stream(bytes);
        TWAVTag tag;
        ASSERT_TRUE(tag.ReadFromStream(stream));
        EXPECT_DOUBLE_EQ(tag.Duration, 10.0);
        EXPECT_EQ(tag.BitRate, 1411200);
        EXPECT_EQ(tag.Channels(), aicStereo);
    }

    TEST(WAVTag, ADataSizeBeyondTheFileCountsTheBytesTheFileHolds)
    {
        // A writer that streams leaves the RIFF and data sizes at 0xFFFFFFFF; one cut short or still
        // being written declares more than it holds. The bytes after the data header are the audio.
        struct TCase
        {
            const char* name;
            uint32_t riffSize;
            uint32_t declared;
            size_t held;
            std::string after; // chunks after the data
            double seconds;
        };
        const TCase cases[] = {
            { "streamed, one second held", 0xFFFFFFFFu, 0xFFFFFFFFu, 176400, "", 1.0 },
            { "streamed, half a second held", 0xFFFFFFFFu, 0xFFFFFFFFu, 88200, "", 0.5 },
            { "ten seconds declared, one held", 0, 1764000, 176400, "", 1.0 },
            { "one byte beyond the file", 0, 176401, 176400, "", 1.0 },
            { "declared exactly", 0, 176400, 176400, "", 1.0 },
            { "a chunk after the data is no audio", 0, 88200, 88200, "LIST" + LE32s(4) + "INFO", 0.5 },
            { "streamed, no audio held yet", 0xFFFFFFFFu, 0xFFFFFFFFu, 0, "", 0.0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string bytes = "RIFF" + LE32s(c.riffSize) + "WAVE" + WavFormat(176400) + "data"
                + LE32s(c.declared) + std::string(c.held, '\x11') + c.after;
            auto stream = Stream(bytes);
            TWAVTag tag;
            ASSERT_TRUE(tag.ReadFromStream(stream));
            EXPECT_DOUBLE_EQ(tag.Duration, c.seconds);
            EXPECT_EQ(tag.BitRate, 1411200);
            EXPECT_EQ(tag.SampleRate, 44100);
        }
    }

} // namespace
} // namespace rs
