// The player's own folder and name, kept out of every text that gets posted in public: the
// load log's lines and the checker's report. One routine masks both, so that a spelling the
// one hides the other hides too.
//
// Masked, wherever they stand in a text:
// - the profile folder (%USERPROFILE%), shown as "%USERPROFILE%", and under Wine the Linux
//   home folder (WINEHOMEDIR, without its "\??\" prefix), shown as "~": the longest start of
//   the folder that the text spells (letters compared with the system's case folding, '/'
//   taken for '\'), once it holds at least one character of the folder's last component
//   and the text's name ends there (at its end, or at a character that no name goes on
//   with). A value cut short ("C:/Users/jurg" of "C:\Users\Jurgen Wolf") is masked; a
//   sibling folder ("C:\Users\Jurgen Wolfxyz") is not, since its name goes on.
// - under Wine, any "Z:\home\NAME" and "Z:\root", shown as "~": a game library under a
//   Linux home folder names its user.
// - the user name (%USERNAME%) as a whole component of a path, shown as "%USERNAME%".
#pragma once

#include <cstdint>

// A folder longer than this (in UTF-16 units) is not masked.
constexpr uint32_t kMaskedFolderCapacity = 260;
constexpr uint32_t kMaskedUserNameCapacity = 257;

struct MaskedFolder {
    wchar_t text[kMaskedFolderCapacity];
    uint32_t length;          // 0: none (not set, too long, or without a folder of its own)
    uint32_t lastComponent;   // where its last component starts
};

struct ProfileMaskRecord {
    MaskedFolder profile;   // shown as %USERPROFILE%
    MaskedFolder wineHome;  // shown as ~
    wchar_t userName[kMaskedUserNameCapacity];
    uint32_t userNameLength;
    int32_t underWine;  // 1: Z:\home\NAME and Z:\root are masked
};

// Fills `mask` from the environment: USERPROFILE, USERNAME, and under Wine WINEHOMEDIR.
void ReadProfileMask(ProfileMaskRecord& mask);

// Sets `folder` to `text` (`length` units) without its trailing separators; none when it
// does not fit or holds no folder below a first one ("C:\Users\Bob": yes; "C:\", "Bob": no).
void SetMaskedFolder(MaskedFolder& folder, const wchar_t* text, uint32_t length);

// `text` (`length` UTF-16 units) into `out` (`capacity` units) with every spelling above
// replaced; the number of units written, cut at `capacity` (never inside a masked spelling:
// what does not fit of a replacement is left out, the spelling never shown).
uint32_t MaskProfileSpellings(const ProfileMaskRecord& mask, const wchar_t* text, uint32_t length, wchar_t* out,
                              uint32_t capacity);
