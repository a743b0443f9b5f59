// Faces other than the system ones: fontconfig picks the file for the face
// name, FreeType renders grey glyphs that are blended over the surface.
// Characters the file lacks are drawn with Unifont.
#include "font_face.h"

#include "dosfile.h"
#include "trace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <string>
#include <tuple>

namespace win16::gdi {
namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

struct FontFile {
    std::string path;
    int index = 0;
    bool bold = false, italic = false;  // what the file itself is
    std::vector<std::string> families;  // the names fontconfig gives its family
};

std::string FaceNameUtf8(const LOGFONT& lf) {
    std::string cp932(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)), utf8;
    Cp932ToUtf8(cp932, utf8);
    return utf8;
}

// Our own fontconfig configuration, loaded once and released at exit.
FcConfig* Fontconfig() {
    static std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    return config.get();
}

bool MatchFontFile(const LOGFONT& lf, FontFile& out) {
    FcConfig* config = Fontconfig();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    std::string family = FaceNameUtf8(lf);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    int weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (lf.lfCharSet == SHIFTJIS_CHARSET)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    FcChar8* matched = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched) == FcResultMatch; ++i)
        if (matched) out.families.push_back(reinterpret_cast<const char*>(matched));
    if (ok) {
        out.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        int matched_weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matched_weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        out.bold = matched_weight >= FC_WEIGHT_DEMIBOLD;
        out.italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return ok;
}

int Pixels26Dot6(FT_Pos v) {
    return int((v + 63) >> 6);
}

class FreeTypeFace final : public FontFace {
public:
    ~FreeTypeFace() override {
        if (face_) FT_Done_Face(face_);
    }

    bool Open(const FontFile& file, const LOGFONT& lf) {
        if (!Library() || FT_New_Face(Library(), file.path.c_str(), file.index, &face_) != 0) {
            face_ = nullptr;
            return false;
        }
        if (!FT_IS_SCALABLE(face_)) return false;
        embolden_ = lf.lfWeight >= 600 && !file.bold;
        slant_ = lf.lfItalic && !file.italic;
        // Negative heights ask for the character (em) height, positive ones
        // for the whole cell, 0 for the default 16-pixel cell.
        int em = 0;
        int cell = lf.lfHeight > 0 ? lf.lfHeight : 16;
        if (lf.lfHeight < 0) {
            em = -lf.lfHeight;
        } else {
            int units = face_->ascender - face_->descender;
            em = units > 0 ? std::max(1, cell * face_->units_per_EM / units) : cell;
        }
        if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(em)) != 0) return false;
        if (slant_) {
            FT_Matrix shear{0x10000, 0x5000, 0, 0x10000};
            FT_Set_Transform(face_, &shear, nullptr);
        }
        FillMetrics(lf, em);
        fallback_ = MakeUnifontFace(std::max(1, metrics_.tmHeight / 16), lf.lfWeight >= 600, lf.lfItalic);
        return true;
    }

    const TEXTMETRIC& Metrics() const override { return metrics_; }

    int Advance(const Cp932Char& c) const override {
        auto known = advances_.find(c.code);
        if (known != advances_.end()) return known->second;
        int advance = fallback_->Advance(c);
        FT_UInt glyph = FT_Get_Char_Index(face_, CodePointOf(c.code));
        if (glyph && FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) == 0)
            advance = Pixels26Dot6(face_->glyph->advance.x) + (embolden_ ? 1 : 0);
        advances_[c.code] = advance;
        return advance;
    }

    void Draw(const Target& t, int x, int y, const Cp932Char& c, uint32_t rgb) const override {
        FT_UInt glyph = FT_Get_Char_Index(face_, CodePointOf(c.code));
        if (!glyph) {
            int fallback_height = fallback_->Metrics().tmHeight;
            fallback_->Draw(t, x, y + (metrics_.tmHeight - fallback_height) / 2, c, rgb);
            return;
        }
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) != 0) return;
        FT_GlyphSlot slot = face_->glyph;
        if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, 64);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bm = slot->bitmap;
        int left = x + slot->bitmap_left, top = y + metrics_.tmAscent - slot->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const uint8_t* line = bm.buffer + int(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                int alpha = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                ? ((line[col / 8] & (0x80 >> (col % 8))) ? 255 : 0)
                                : line[col];
                t.Blend(left + int(col), top + int(row), rgb, alpha);
            }
        }
    }

private:
    void FillMetrics(const LOGFONT& lf, int em) {
        const FT_Size_Metrics& sm = face_->size->metrics;
        TEXTMETRIC& m = metrics_;
        m.tmAscent = Pixels26Dot6(sm.ascender);
        m.tmDescent = Pixels26Dot6(-sm.descender);
        m.tmHeight = m.tmAscent + m.tmDescent;
        m.tmInternalLeading = std::max(0, m.tmHeight - em);
        m.tmExternalLeading = std::max(0, Pixels26Dot6(sm.height) - m.tmHeight);
        m.tmMaxCharWidth = Pixels26Dot6(sm.max_advance);
        m.tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
        m.tmItalic = lf.lfItalic;
        m.tmFirstChar = 0x20;
        m.tmLastChar = 0xFC;
        m.tmDefaultChar = '?';
        m.tmBreakChar = ' ';
        bool fixed = FT_IS_FIXED_WIDTH(face_);
        m.tmPitchAndFamily =
            uint8_t((fixed ? 0x30 : 0x20) | (fixed ? 0 : 1) | 0x04);  // family, pitch, TrueType
        m.tmCharSet = lf.lfCharSet;
        m.tmOverhang = 0;
        m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
        m.tmAveCharWidth = 0;
        // Windows averages the lower-case letters weighted by frequency; the
        // width of 'x' is what it reports for most faces and close enough.
        FT_UInt x = FT_Get_Char_Index(face_, 'x');
        if (x && FT_Load_Glyph(face_, x, FT_LOAD_DEFAULT) == 0)
            m.tmAveCharWidth = Pixels26Dot6(face_->glyph->advance.x);
        if (m.tmAveCharWidth <= 0) m.tmAveCharWidth = std::max(1, em / 2);
    }

    FT_Face face_ = nullptr;
    bool embolden_ = false, slant_ = false;
    TEXTMETRIC metrics_{};
    std::shared_ptr<const FontFace> fallback_;
    mutable std::map<uint16_t, int> advances_;
};

}  // namespace

bool OutlineFaceOpens(const LOGFONT& lf) {
    FontFile file;
    if (!MatchFontFile(lf, file)) return false;
    const std::string family = FaceNameUtf8(lf);
    bool same = false;
    for (const std::string& name : file.families) same |= strcasecmp(name.c_str(), family.c_str()) == 0;
    return same && MakeFreeTypeFace(lf) != nullptr;
}

std::shared_ptr<const FontFace> MakeFreeTypeFace(const LOGFONT& lf) {
    using Key = std::tuple<std::string, int, int, int, int>;
    static std::map<Key, std::shared_ptr<const FontFace>> realised;
    Key key{std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)), lf.lfHeight, lf.lfWeight,
            lf.lfItalic, lf.lfCharSet};
    auto known = realised.find(key);
    if (known != realised.end()) return known->second;
    std::shared_ptr<FreeTypeFace> face;
    FontFile file;
    if (MatchFontFile(lf, file)) {
        face = std::make_shared<FreeTypeFace>();
        if (!face->Open(file, lf)) face.reset();
    }
    if (DebugOn("gdi"))
        DebugPrint("gdi", "font \"%s\" height %d weight %d: %s", FaceNameUtf8(lf).c_str(), lf.lfHeight,
                   lf.lfWeight, face ? file.path.c_str() : "no outline face, Unifont instead");
    realised[key] = face;
    return face;
}

}  // namespace win16::gdi
