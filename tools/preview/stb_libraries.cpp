// The implementations of the stb single-file libraries the preview uses (Debian's
// libstb-dev): PNG reading and writing, and TrueType glyph rendering.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
// File names are UTF-8, as every path of the tools: stb turns them wide for _wfopen.
#define STBI_WINDOWS_UTF8
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
