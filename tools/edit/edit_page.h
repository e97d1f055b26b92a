// The editor's page: the picture beside the keys, in one HTML text with its script.
#pragma once

extern const char kEditorPage[];
