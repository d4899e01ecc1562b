#pragma once
// Textures of the SDL backend's drawing files.
#include <SDL_opengl.h>

#include <cstdint>

// Uploads a picture of channels 4 (RGBA) or 1 (alpha) bytes a pixel into the
// bound texture (empty when pixels is null), without mipmaps, filtered
// linearly (a picture drawn at its own size or larger never needs mipmaps)
// or, with GL_NEAREST, texel for texel.
void upload_texture(const uint8_t* pixels, int width, int height, int channels, int filter = GL_LINEAR);
