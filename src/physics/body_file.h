#pragma once
// The body definition file (media/man.txt): records "New Ball", "New Link"
// and "New Tension", one value per line.
#include <string>

#include "physics/body.h"
#include "platform/platform.h"

// Fills body from the file at path, replacing its balls, links and tensions.
// Radii and thicknesses are scaled by length_scale x size_scale, rest lengths
// by length_scale, masses by mass_scale, stiffnesses by length_scale x
// mass_scale x tension_scale; positions and anchors are shifted by the offsets.
// A file that cannot be opened shows "could not open <path>" and leaves the
// body as it was. Pending key presses are discarded in every case.
void load_body(const std::string& path, tbody& body, double length_scale, double size_scale,
               const image_ref& ball_image, const image_ref& link_image, const image_ref& tummy_image,
               const image_ref& face_image, double x_offset, double y_offset, double mass_scale, double tension_scale);
