// The little JSON the editor's page and API speak: texts written as JSON strings, and the
// flat objects of the page's requests read back ({"key": "Weapon.BoxWidth", "value": "0.3"}).
#pragma once

#include <map>
#include <string>

// `text` (UTF-8) as a JSON string, quotes included.
std::string JsonString(const std::string& text);

// The members of a flat JSON object: each name with its value, a string's text (UTF-8,
// escapes resolved) or a number's, true's, false's or null's own text. False for anything
// else: nested objects or arrays, a text after the object, a bad escape.
bool ReadJsonObject(const std::string& body, std::map<std::string, std::string>& members);
