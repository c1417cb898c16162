// The wizard's pictures when a project names none: ours (resources/wizard), in the project's
// colours.
#pragma once
#include <cstdint>
#include <string>

namespace vs {

// The large picture of the welcome and finished pages, then its high-DPI twin, as one stream of
// two bitmap files; Accent is the colour the picture is drawn in (a COLORREF, 0x00BBGGRR).
std::string DefaultWizardImage(uint32_t accent);
// The header's small picture and its twin, drawn in Accent on Back.
std::string DefaultWizardSmallImage(uint32_t accent, uint32_t back);

} // namespace vs
