// The implementations of the stb single-file libraries the preview uses (Debian's
// libstb-dev): PNG reading and writing, and TrueType glyph rendering.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include "tools/preview/stb_libraries.h"

void ForgetStbImageFailure() { stbi__g_failure_reason = nullptr; }

unsigned char* EncodePngBytes(const unsigned char* rgba, int width, int height, int& length) {
    return stbi_write_png_to_mem(rgba, width * 4, width, height, 4, &length);
}

void FreePngBytes(unsigned char* bytes) { STBIW_FREE(bytes); }
