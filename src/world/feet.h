#pragma once
// Heights as the player reads them.

// Height of a grab at world y, in feet: 70 units a foot, the start 5 feet up.
int grab_height_feet(double y);
