// The audio information front end; see KVLAudioInfo.h.
#include "fileinfo/KVLAudioInfo.h"

#include "fileinfo/KVLAudioInfoFLAC.h"
#include "fileinfo/KVLAudioInfoMONKEY.h"
#include "fileinfo/KVLAudioInfoMP3.h"
#include "fileinfo/KVLAudioInfoVORBIS.h"
#include "fileinfo/KVLAudioInfoWAV.h"
#include "fileinfo/KVLAudioInfoWAVPACK.h"
#include "fileinfo/KVLAudioInfoWMA.h"
#include "fileinfo/KVLInfoStreams.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLBasicConversions.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/SafeFile.h"

#include <cmath>
#include <cstring>

namespace rs {

namespace {

    // A track of exactly "0" counts as no track and becomes empty; callers trim first, so " 0 "
    // also ends up empty.
    std::string TrackWithoutZero(std::string track) { return track == "0" ? std::string() : track; }

    // Gives the trimmed first text unless trimming leaves nothing. Then it gives the trimmed
    // second one: a first of "  " and a second of "Song" gives "Song".
    std::string PreferFirst(const std::string& first, const std::string& second)
    {
        const std::string trimmed = TrimControlAndSpace(first);
        return trimmed.empty() ? TrimControlAndSpace(second) : trimmed;
    }

} // namespace

TAudioInfoFormat DetectFormat(const std::string& fileName)
{
    std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(fileName);
    // A stream that cannot be opened, or is shorter than the 12 bytes tested below, gives
    // aifUnknow.
    if (!stream || stream->Size() < 12)
        return aifUnknow;
    uint8_t b[12];
    if (stream->Read(b, sizeof b) < sizeof b)
        return aifUnknow;
    // Compares strlen(text) bytes at offset at, so at plus the text's length must stay within the
    // 12 bytes read; "WAVE" at 8 uses bytes 8 to 11.
    const auto is = [&](const char* text, size_t at = 0) { return std::memcmp(b + at, text, std::strlen(text)) == 0; };
    static constexpr uint8_t kFirstHalf[8] = { 0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11 };
    static constexpr uint8_t kSecondHalf[8] = { 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C };
    // Only the first byte picks the case, so each case checks one signature and answers aifUnknow
    // on a mismatch.
    switch (b[0]) {
    case 0x30:
        return std::memcmp(b, kFirstHalf, 8) == 0 ? aifWMA : aifUnknow;
    case 0xA6:
        return std::memcmp(b, kSecondHalf, 8) == 0 ? aifWMA : aifUnknow;
    case 'I':
        return is("ID3") ? aifMP3 : aifUnknow;
    case 0xFF:
        // Only 0xFB is accepted after 0xFF; any other second byte gives aifUnknow.
        return b[1] == 0xFB ? aifMP3 : aifUnknow;
    case 'M':
        return is("MAC ") ? aifAPE : aifUnknow;
    case 'O':
        return is("OggS") ? aifOGG : aifUnknow;
    case 'R':
        return is("RIFF") && is("WAVE", 8) ? aifWAV : aifUnknow;
    case 'f':
        return is("fLaC") ? aifFLAC : aifUnknow;
    case 'w':
        return is("wvpk") ? aifWV : aifUnknow;
    default:
        return aifUnknow;
    }
}

TAudioInfo::TAudioInfo(const std::string& fileName)
{
    // The constructor clears the fields itself; with an empty name nothing is read and the object
    // keeps the cleared values, codec "Unknown".
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TAudioInfo::Clear()
{
    m_fileName.clear();
    m_artist.clear();
    m_title.clear();
    m_album.clear();
    m_year.clear();
    m_genre.clear();
    m_track.clear();
    m_discNumber.clear();
    m_comment.clear();
    // No reader in this file changes the codec, so it stays "Unknown" after every read.
    m_codec = "Unknown";
    m_duration = 0;
    m_durationExact = 0;
    m_bitRate = 0;
    m_sampleRate = 0;
    m_format = aifUnknow;
    m_channels = aicUnknown;
}

void TAudioInfo::SetDuration(double seconds)
{
    m_durationExact = seconds;
    // m_durationExact keeps the fractional seconds, and m_duration holds the value converted to
    // int32 by RoundedInt32.
    m_duration = RoundedInt32(seconds);
}

bool TAudioInfo::ReadFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    m_fileName = fileName;
    // Kept for the call so that each reader can pass it on to the stream or tag it opens.
    m_stop = std::move(stop);
    // Upper-casing makes the test ignore case, so "song.Mp3" takes the MP3 reader.
    const std::string extension = AsciiUpperCase(FileExtNoDot(fileName));
    bool result = false;
    try {
        // The extension chooses the reader first.
        if (extension == "WV")
            result = ReadWV(fileName);
        else if (extension == "WMA")
            result = ReadWMA(fileName);
        else if (extension == "WAVE" || extension == "WAV" || extension == "BWF")
            result = ReadWAV(fileName);
        else if (extension == "SPX" || extension == "OPUS" || extension == "OGG")
            result = ReadOGG(fileName);
        else if (extension == "MP3" || extension == "MP2" || extension == "MP1")
            result = ReadMP3(fileName);
        else if (extension == "FLAC")
            result = ReadFLAC(fileName);
        else if (extension == "APE")
            result = ReadAPE(fileName);
        else
            result = ReadFileName(fileName);
        // A reader that fails, or an extension no reader takes, leaves the choice to the first bytes.
        if (!result) {
            // Catches a reader that failed and an extension no reader takes: "a.mp3" that begins
            // with "fLaC" is read again as FLAC.
            const TAudioInfoFormat format = DetectFormat(fileName);
            if (format != aifUnknow)
                result = ReadWithFormat(format, fileName);
        }
    } catch (const EInfoReadingStopped&) {
        // A stop request leaves here before the cleanup at the end, so CleanTexts does not run and
        // m_stop still holds the token.
        throw;
    } catch (const std::exception&) {
        // A file that exists but cannot be read, fails while it is read, or holds what a format
        // reader cannot take, ends here, so that one such file never ends the caller's loop: it gets
        // the values of a file no reader recognised. Only a stop request passes on to the caller.
        Clear();
        m_fileName = fileName;
        // ReadFileName returns false, so a file that failed this way reports that no reader
        // recognised it.
        result = ReadFileName(fileName);
    }
    // Zero bytes and tabs become blanks, and line breaks too when asked.
    CleanTexts(true, true);
    // Drops the token so that a later call without one does not inherit this call's stop request.
    m_stop = {};
    return result;
}

bool TAudioInfo::ReadWithFormat(TAudioInfoFormat format, const std::string& fileName)
{
    switch (format) {
    case aifMP3:
        return ReadMP3(fileName);
    case aifFLAC:
        return ReadFLAC(fileName);
    case aifOGG:
    // DetectFormat only yields aifOGG for "OggS", but the two other values also reach ReadOGG,
    // which reports aifOGG.
    case aifOPUS:
    case aifSPX:
        return ReadOGG(fileName);
    case aifWMA:
        return ReadWMA(fileName);
    case aifWAV:
        return ReadWAV(fileName);
    case aifAPE:
        return ReadAPE(fileName);
    case aifWV:
        return ReadWV(fileName);
    default:
        return false;
    }
}

bool TAudioInfo::ReadFileName(const std::string& fileName)
{
    // Artist and title come from the name alone, and the false result marks the file as
    // unrecognised.
    AudioNameParts(fileName, m_artist, m_title);
    return false;
}

bool TAudioInfo::ReadMP3(const std::string& fileName)
{
    // A missing file returns false without filling names, so ReadFile goes on to DetectFormat.
    if (!RegularFileExists(fileName))
        return false;
    std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(fileName, m_stop);
    if (!stream)
        return false;
    TID3v1Tag v1;
    TID3v2Tag v2;
    TMpegInfo mpeg;
    (void)v1.ReadFromStream(*stream);
    // Reading the ID3v1 tag moves the position, so the stream is rewound before the ID3v2 tag is
    // read.
    stream->Seek(0);
    (void)v2.ReadFromStream(*stream);
    // MPEG frames are searched after the ID3v2 tag when one exists. TagSize is converted through
    // uint32_t before it is widened to the 64-bit position.
    stream->Seek(v2.Exists ? uint64_t(uint32_t(v2.TagSize)) : 0);
    (void)mpeg.ReadFromStream(*stream);
    // No MPEG frame found: the file is treated as unrecognised even when it has ID3 tags.
    if (mpeg.FirstFramePosition < 0)
        return ReadFileName(fileName);
    // Each text comes from ID3v2 when it has one after trimming, otherwise from ID3v1.
    m_artist = PreferFirst(v2.GetArtist(), v1.GetArtist());
    m_title = PreferFirst(v2.GetTitle(), v1.GetTitle());
    m_album = PreferFirst(v2.GetAlbum(), v1.GetAlbum());
    m_year = PreferFirst(v2.GetYear(), v1.GetYear());
    m_genre = PreferFirst(v2.GetGenre(), v1.GetGenre());
    m_track = TrackWithoutZero(PreferFirst(v2.GetTrack(), v1.GetTrack()));
    m_comment = PreferFirst(v2.GetComment(), v1.GetComment());
    // The disc number has only the ID3v2 source.
    m_discNumber = TrimControlAndSpace(v2.GetDiscNumber());
    SetDuration(mpeg.Duration);
    m_sampleRate = mpeg.SampleRate;
    m_bitRate = mpeg.BitRate;
    m_channels = mpeg.GetChannels();
    m_format = aifMP3;
    return true;
}

template <class TTag> void TAudioInfo::CopyCommentTexts(const TTag& tag, const std::string& fileName)
{
    m_artist = TrimControlAndSpace(tag.Artist);
    m_title = TrimControlAndSpace(tag.Title);
    // A tag without a title takes the file name without its extension.
    if (m_title.empty())
        m_title = FileNameWithoutExt(fileName);
    m_album = TrimControlAndSpace(tag.Album);
    m_year = TrimControlAndSpace(tag.Date);
    m_genre = TrimControlAndSpace(tag.Genre);
    m_track = TrackWithoutZero(TrimControlAndSpace(tag.TrackNumber));
    m_comment = TrimControlAndSpace(tag.Comment);
    m_discNumber = TrimControlAndSpace(tag.DiscNumber);
}

bool TAudioInfo::ReadFLAC(const std::string& fileName)
{
    if (!RegularFileExists(fileName))
        return false;
    TFlacTag tag;
    if (!tag.LoadFromFile(fileName, m_stop))
        return ReadFileName(fileName);
    CopyCommentTexts(tag, fileName);
    SetDuration(tag.Duration());
    m_sampleRate = tag.SampleRate;
    m_bitRate = tag.BitRate;
    m_channels = tag.ChannelMode();
    m_format = aifFLAC;
    return true;
}

bool TAudioInfo::ReadOGG(const std::string& fileName)
{
    if (!RegularFileExists(fileName))
        return false;
    TVorbisTag tag;
    if (!tag.LoadFromFile(fileName, m_stop))
        return ReadFileName(fileName);
    CopyCommentTexts(tag, fileName);
    SetDuration(tag.Duration());
    m_sampleRate = tag.SampleRate();
    m_bitRate = tag.BitRate();
    m_channels = tag.ChannelMode();
    m_format = aifOGG;
    return true;
}

bool TAudioInfo::ReadWMA(const std::string& fileName)
{
    if (!RegularFileExists(fileName))
        return false;
    TWMATag tag;
    if (!tag.ReadFromFile(fileName, m_stop))
        return ReadFileName(fileName);
    m_title = tag.Title.empty() ? FileNameWithoutExt(fileName) : tag.Title;
    m_artist = TrimControlAndSpace(tag.Artist);
    SetDuration(tag.Duration);
    // A numeric track of 0 gives "" through TrackWithoutZero.
    m_track = TrimControlAndSpace(TrackWithoutZero(std::to_string(tag.Track)));
    m_year = TrimControlAndSpace(tag.Year);
    m_album = TrimControlAndSpace(tag.Album);
    m_genre = TrimControlAndSpace(tag.Genre);
    m_comment = TrimControlAndSpace(tag.Comment);
    m_discNumber = TrimControlAndSpace(tag.DiscNumber);
    m_sampleRate = tag.SampleRate;
    m_bitRate = tag.BitRate;
    m_channels = tag.GetChannelMode();
    m_format = aifWMA;
    return true;
}

// WavPack and Monkey's Audio: the texts of the file's APE tag and the class's stream values. A file
// whose tag names neither artist nor title (most often one without a tag) takes both from its name,
// as a file without tags of another format does.
template <class TTag> bool TAudioInfo::ReadApeFile(const std::string& fileName, TAudioInfoFormat format)
{
    if (!RegularFileExists(fileName))
        return false;
    TTag tag;
    if (!tag.ReadFromFile(fileName, m_stop))
        return ReadFileName(fileName);
    if (tag.Artist.empty() && tag.Title.empty()) {
        AudioNameParts(fileName, m_artist, m_title);
    } else {
        m_title = TrimControlAndSpace(tag.Title.empty() ? FileNameWithoutExt(fileName) : tag.Title);
        m_artist = TrimControlAndSpace(tag.Artist);
    }
    SetDuration(tag.Duration);
    m_track = TrimControlAndSpace(TrackWithoutZero(tag.Track));
    m_year = TrimControlAndSpace(tag.Year);
    m_album = TrimControlAndSpace(tag.Album);
    m_genre = TrimControlAndSpace(tag.Genre);
    m_comment = TrimControlAndSpace(tag.Comment);
    m_discNumber = TrimControlAndSpace(tag.DiscNumber);
    m_channels = tag.Channels();
    // The sample rate is limited to the int32 range rather than wrapped.
    m_sampleRate = SaturatedInt32(double(tag.SampleRate));
    // Both give bit/s; the list shows units of 1,024.
    m_bitRate = RoundedInt32(double(tag.Bitrate) / 1024);
    m_format = format;
    return true;
}

bool TAudioInfo::ReadWV(const std::string& fileName) { return ReadApeFile<TWavePackTag>(fileName, aifWV); }

bool TAudioInfo::ReadAPE(const std::string& fileName) { return ReadApeFile<TMonkeysAudioTag>(fileName, aifAPE); }

bool TAudioInfo::ReadWAV(const std::string& fileName)
{
    if (!RegularFileExists(fileName))
        return false;
    TWAVTag tag;
    if (!tag.ReadFromFile(fileName, m_stop))
        return ReadFileName(fileName);
    m_title = TrimControlAndSpace(tag.Title.empty() ? FileNameWithoutExt(fileName) : tag.Title);
    m_artist = TrimControlAndSpace(tag.Artist);
    SetDuration(tag.Duration);
    // A WAV reader fills only title, artist and stream values, so the other texts are emptied.
    m_track.clear();
    m_year.clear();
    m_album.clear();
    m_genre.clear();
    m_comment.clear();
    m_channels = tag.Channels();
    m_sampleRate = tag.SampleRate;
    // Bit/s into units of 1,024: 1,411,200 / 1024 = 1378.125, which gives 1378.
    m_bitRate = RoundedInt32(tag.BitRate / 1024.0);
    m_format = aifWAV;
    return true;
}

void TAudioInfo::CleanTexts(bool nulToBlank, bool tabToBlank)
{
    // The codec is cleaned together with the tag texts, and an empty text is skipped.
    for (std::string* text :
        { &m_artist, &m_title, &m_album, &m_year, &m_genre, &m_track, &m_discNumber, &m_comment, &m_codec }) {
        if (text->empty())
            continue;
        for (char& c : *text)
            if ((c == '\0' && nulToBlank) || (c == '\t' && tabToBlank)
                || ((c == '\n' || c == '\r') && RemoveLineBreaks))
                c = ' ';
        // Runs of spaces, including those just made from tabs, zero bytes or line breaks, are
        // passed to ReduceSpaces only when a double space is present.
        if (text->find("  ") != std::string::npos)
            *text = ReduceSpaces(*text);
    }
}

} // namespace rs
