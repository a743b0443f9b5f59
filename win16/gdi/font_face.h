// A realised font: metrics, advances and glyph drawing for code page 932
// characters. The Unifont faces serve the system font and "FixedSys"; other
// face names go through fontconfig and FreeType.
#pragma once

#include "cp932_chars.h"
#include "pixels.h"

#include <memory>

namespace win16::gdi {

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual const TEXTMETRIC& Metrics() const = 0;
    virtual int Advance(const Cp932Char& c) const = 0;
    // Draws the glyph of c with its cell's top-left corner at (x, y), surface
    // coordinates; only the glyph's own pixels are touched.
    virtual void Draw(const Target& t, int x, int y, const Cp932Char& c, uint32_t rgb) const = 0;
};

// The Unifont face at a whole-number scale.
std::shared_ptr<const FontFace> MakeUnifontFace(int scale, bool bold, bool italic);
// The face a LOGFONT asks for (Unifont for the system faces, FreeType for the
// rest, Unifont again when fontconfig finds nothing usable).
std::shared_ptr<const FontFace> RealiseFont(const LOGFONT& lf);
// The system font, 8x16.
const std::shared_ptr<const FontFace>& SystemFace();

// Width in pixels of text in a face.
int TextWidth(const FontFace& face, const std::vector<Cp932Char>& chars);

// FreeType face for a LOGFONT whose face name is not a system face; null when
// fontconfig or FreeType cannot provide it.
std::shared_ptr<const FontFace> MakeFreeTypeFace(const LOGFONT& lf);
// True when fontconfig knows the face the LOGFONT names (that family, not a
// substitute) and FreeType opens its file.
bool OutlineFaceOpens(const LOGFONT& lf);

}  // namespace win16::gdi
