#pragma once
// Volumes are set in tenths of full volume, 0 to 10; the mixer takes 0 to 1.

constexpr double volume_of_tenths(int tenths) { return tenths / 10.0; }
