// The editor's changes to a settings file's text: one key's value set where the plug-in
// reads it, every other byte kept (comments, order, unknown lines, the per-weapon
// sections, the line ends).
#pragma once

#include <string>

// Whether `value` can stand as a value line's text: no line end and no zero byte, which
// would end the line or the value early and let the rest become a line of its own.
bool IsSettingValueText(const std::string& value);

// `text` with `section`'s `key` set to `value` (ANSI code page bytes, IsSettingValueText).
// The line changed is the one the profile service reads: the key's first line in the first
// section of that name (both compared without regard to case); only the value's text on
// it changes, what stands before it stays. A key the section lacks is added as "Key=value"
// after the section's last key, and a section the file lacks is added at its end. New lines
// end as the file's lines do (CR LF when it has none).
std::string WithSettingValue(const std::string& text, const std::string& section, const std::string& key,
                             const std::string& value);
