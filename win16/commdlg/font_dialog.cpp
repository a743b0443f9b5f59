// ChooseFont: face, style and size in three drop-down lists and a sample
// drawn in the font being chosen. With CF_INITTOLOGFONTSTRUCT the dialog
// starts from lpLogFont; on OK it writes the choice back into it.
#include "commdlg_error.h"
#include "dialog_templates.h"
#include "font_choices.h"
#include "gdi/font_face.h"
#include "dosfile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace win16::commdlg {
namespace {

// "標準" (regular), "斜体" (italic), "太字" (bold), "太字 斜体" (bold italic):
// index bit 0 italic, bit 1 bold.
constexpr const char* kStyles[] = {"\x95W\x8F\x80", "\x8E\xCE\x91\xCC", "\x91\xBE\x8E\x9A",
                                   "\x91\xBE\x8E\x9A \x8E\xCE\x91\xCC"};

struct FontDialog {
    CHOOSEFONT* cf = nullptr;
    std::vector<FaceChoice> faces;
    int points = 12;
    HFONT sample_font = 0;
};

std::map<HWND, FontDialog*>& Dialogs() {
    static std::map<HWND, FontDialog*> dialogs;
    return dialogs;
}

UINT CallHook(const FontDialog& d, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (!(d.cf->Flags & CF_ENABLEHOOK) || !d.cf->lpfnHook) return 0;
    return d.cf->lpfnHook(dlg, msg, wp, lp);
}

int Selected(HWND dlg, int id) {
    return int(SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0));
}

// The face chosen: the combo sorts, so each item carries its index in faces.
const FaceChoice* ChosenFace(HWND dlg, const FontDialog& d) {
    int item = Selected(dlg, FONT_FACE_COMBO);
    if (item < 0) return nullptr;
    auto index = size_t(SendDlgItemMessage(dlg, FONT_FACE_COMBO, CB_GETITEMDATA, item, 0));
    return index < d.faces.size() ? &d.faces[index] : nullptr;
}

int ChosenPoints(HWND dlg, const FontDialog& d) {
    int item = Selected(dlg, FONT_SIZE_COMBO);
    return item < 0 ? d.points : int(SendDlgItemMessage(dlg, FONT_SIZE_COMBO, CB_GETITEMDATA, item, 0));
}

void FillSizes(HWND dlg, FontDialog& d) {
    SendDlgItemMessage(dlg, FONT_SIZE_COMBO, CB_RESETCONTENT, 0, 0);
    const FaceChoice* face = ChosenFace(dlg, d);
    if (!face) return;
    std::vector<int> sizes = SizesFor(*face);
    int wanted = NearestSize(sizes, d.points);
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string text = std::to_string(sizes[i]);
        SendDlgItemMessage(dlg, FONT_SIZE_COMBO, CB_ADDSTRING, 0, LPARAM(text.c_str()));
        SendDlgItemMessage(dlg, FONT_SIZE_COMBO, CB_SETITEMDATA, i, sizes[i]);
        if (sizes[i] == wanted) SendDlgItemMessage(dlg, FONT_SIZE_COMBO, CB_SETCURSEL, i, 0);
    }
}

LOGFONT ChosenLogFont(HWND dlg, const FontDialog& d) {
    const FaceChoice* face = ChosenFace(dlg, d);
    int style = std::max(0, Selected(dlg, FONT_STYLE_COMBO));
    return LogFontOf(face ? *face : d.faces.front(), ChosenPoints(dlg, d), style & 2, style & 1);
}

void UpdateSample(HWND dlg, FontDialog& d) {
    LOGFONT lf = ChosenLogFont(dlg, d);
    HFONT font = CreateFontIndirect(&lf);
    SendDlgItemMessage(dlg, FONT_SAMPLE, WM_SETFONT, WPARAM(font), TRUE);
    if (d.sample_font) DeleteObject(d.sample_font);
    d.sample_font = font;
}

BOOL OnInitDialog(HWND dlg, FontDialog& d) {
    const LOGFONT* start =
        (d.cf->Flags & CF_INITTOLOGFONTSTRUCT) && d.cf->lpLogFont ? d.cf->lpLogFont : nullptr;
    if (start && start->lfHeight != 0) d.points = PointsFromHeight(start->lfHeight);
    std::string start_face =
        start ? std::string(start->lfFaceName, strnlen(start->lfFaceName, LF_FACESIZE)) : "";
    int face_item = -1;
    for (size_t i = 0; i < d.faces.size(); ++i) {
        auto item =
            int(SendDlgItemMessage(dlg, FONT_FACE_COMBO, CB_ADDSTRING, 0, LPARAM(d.faces[i].name.c_str())));
        SendDlgItemMessage(dlg, FONT_FACE_COMBO, CB_SETITEMDATA, item, i);
    }
    // Items move while the sorted combo fills, so find the face afterwards;
    // a face not offered falls back to the system face.
    int system_item = -1;
    int count = int(SendDlgItemMessage(dlg, FONT_FACE_COMBO, CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        auto index = size_t(SendDlgItemMessage(dlg, FONT_FACE_COMBO, CB_GETITEMDATA, item, 0));
        if (index >= d.faces.size()) continue;
        if (index == 0) system_item = item;
        if (face_item < 0 && !start_face.empty() &&
            strcasecmp(d.faces[index].name.c_str(), start_face.c_str()) == 0)
            face_item = item;
    }
    if (face_item < 0) face_item = system_item;
    SendDlgItemMessage(dlg, FONT_FACE_COMBO, CB_SETCURSEL, face_item, 0);
    for (const char* style : kStyles)
        SendDlgItemMessage(dlg, FONT_STYLE_COMBO, CB_ADDSTRING, 0, LPARAM(style));
    int style = start ? ((start->lfWeight >= 600 ? 2 : 0) | (start->lfItalic ? 1 : 0)) : 0;
    SendDlgItemMessage(dlg, FONT_STYLE_COMBO, CB_SETCURSEL, style, 0);
    FillSizes(dlg, d);
    UpdateSample(dlg, d);
    UINT hooked = CallHook(d, dlg, WM_INITDIALOG, 0, LPARAM(d.cf));
    SetFocus(GetDlgItem(dlg, FONT_FACE_COMBO));
    return (d.cf->Flags & CF_ENABLEHOOK) && d.cf->lpfnHook ? BOOL(hooked) : FALSE;
}

// A face fontconfig listed but cannot give now (its file went or is
// damaged) is said so, and the dialog stays open for another choice.
bool FaceOpens(HWND dlg, const FontDialog& d, const LOGFONT& lf) {
    const FaceChoice* face = ChosenFace(dlg, d);
    if (!face || face->bitmap || gdi::OutlineFaceOpens(lf)) return true;
    std::string name_utf8, text;
    Cp932ToUtf8(face->name, name_utf8);
    Utf8ToCp932("フォント「" + name_utf8 + "」を開けません。\n別のフォントを選んでください。", text);
    std::string caption;
    Utf8ToCp932("フォントの指定", caption);
    MessageBox(dlg, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, FONT_FACE_COMBO));
    return false;
}

void OnOk(HWND dlg, FontDialog& d) {
    LOGFONT lf = ChosenLogFont(dlg, d);
    if (!FaceOpens(dlg, d, lf)) return;
    int points = ChosenPoints(dlg, d);
    if (d.cf->lpLogFont) *d.cf->lpLogFont = lf;
    d.cf->iPointSize = points * 10;
    constexpr WORD kScreen = 0x2000, kBold = 0x0100, kItalic = 0x0200, kRegular = 0x0400;
    d.cf->nFontType = WORD(kScreen | (lf.lfWeight >= 600 ? kBold : kRegular) | (lf.lfItalic ? kItalic : 0));
    EndDialog(dlg, TRUE);
}

BOOL CALLBACK FontDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* d = reinterpret_cast<FontDialog*>(lp);
        Dialogs()[dlg] = d;
        return OnInitDialog(dlg, *d);
    }
    auto it = Dialogs().find(dlg);
    if (it == Dialogs().end()) return FALSE;
    FontDialog& d = *it->second;
    if (msg == WM_NCDESTROY) {
        Dialogs().erase(it);
        return FALSE;
    }
    if (UINT taken = CallHook(d, dlg, msg, wp, lp)) return BOOL(taken);
    if (msg == WM_CLOSE) {
        EndDialog(dlg, FALSE);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int code = int(HIWORD(lp));
    switch (LOWORD(wp)) {
        case IDOK:
            OnOk(dlg, d);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, FALSE);
            return TRUE;
        case FONT_FACE_COMBO:
            if (code == CBN_SELCHANGE) {
                d.points = ChosenPoints(dlg, d);
                FillSizes(dlg, d);
                UpdateSample(dlg, d);
            }
            return TRUE;
        case FONT_STYLE_COMBO:
        case FONT_SIZE_COMBO:
            if (code == CBN_SELCHANGE) UpdateSample(dlg, d);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace
}  // namespace win16::commdlg

using namespace win16::commdlg;

BOOL WINAPI ChooseFont(CHOOSEFONT* cf) {
    SetLastCommDlgError(0);
    if (!cf) {
        SetLastCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FontDialog d;
    d.cf = cf;
    d.faces = AvailableFaces((cf->Flags & CF_FIXEDPITCHONLY) != 0);
    int result = DialogBoxParam(0, FONT_TEMPLATE, cf->hwndOwner, FARPROC(FontDialogProc), LPARAM(&d));
    if (d.sample_font) DeleteObject(d.sample_font);
    if (result == -1) SetLastCommDlgError(CDERR_DIALOGFAILURE);
    return result == TRUE;
}
