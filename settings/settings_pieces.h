// The settings file read whole, one bounded piece at a time, into a fixed buffer, and
// handed out line by line through the shared line reader (settings/settings_lines.h): the
// lines the profile service reads, for files of any length, without heap. A file with a
// UTF-8 or UTF-16 byte-order mark is turned into the ANSI code page's bytes on the way, as
// the plug-in's profile reads give them back (settings/profile_text.h), so that names and
// values mean here what they mean to the loader.
//
// Each piece is one open, seek and read of the file: a walk can be spread over frames, and
// a walk of a file edited meanwhile is simply one the next reading starts over.
#pragma once

#include <cstdint>

#include "settings/settings_lines.h"

// The lines of the file pass through this many bytes: a line longer than it is handed out
// as its first this many bytes (its name and the start of its value; the loader reads a
// value's first 4,095 bytes at most), the rest of it skipped.
constexpr uint32_t kSettingsPieceBytes = 16 * 1024;

enum class SettingsPieceEncoding : uint8_t { Ansi, Utf8, Utf16Little, Utf16Big };

struct SettingsPieceRecord {
    char bytes[kSettingsPieceBytes];   // the file's lines from `taken` on, in the code page
    uint32_t filled;                   // bytes held
    uint32_t taken;                    // bytes of whole lines handed out
    uint32_t fileOffset;               // bytes of the file read so far
    uint32_t linesBefore;              // lines handed out before bytes[0]
    uint32_t pieces;                   // reads of the file made
    SettingsPieceEncoding encoding;
    uint8_t carried;                   // raw bytes kept for the next piece (a sequence cut by it)
    char carry[4];
    bool end;                          // the file's last byte is in `bytes`
    bool skipping;                     // the rest of a line longer than the buffer is being dropped
    bool afterCr;                      // ... and a CR ended it: a LF right after belongs to it
    bool refused;                      // another program held the file at a read
    bool started;
};

// Starts a walk at the file's first line.
void BeginSettingsPieces(SettingsPieceRecord& pieces);
// The next line of the file. False when no whole line is held: then `more` tells whether
// the file has more (ReadSettingsPiece gets it) or has ended (or could not be read).
bool NextSettingsPiece(SettingsPieceRecord& pieces, SettingsLine& line, bool& more);
// Reads the next piece of the file at `path` behind the lines still held. False when the
// file cannot be read (absent, or held by another program: `refused`).
bool ReadSettingsPiece(SettingsPieceRecord& pieces, const wchar_t* path);
