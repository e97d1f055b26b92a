// What the preview needs of the stb libraries beyond their own headers.
#pragma once

// stb_image keeps the reason of its last failure until the next one, and a few failures
// (a compressed block of the reserved kind) set none: forgetting it before each call
// keeps an earlier file's reason from being given for a later one.
void ForgetStbImageFailure();

// A picture encoded as a PNG file's bytes in memory (stb_image_write's own encoder, with
// its current level and filter); null when there is no memory for it. FreePngBytes
// releases it.
unsigned char* EncodePngBytes(const unsigned char* rgba, int width, int height, int& length);
void FreePngBytes(unsigned char* bytes);
