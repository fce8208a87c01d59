#include "ui/picture_box.h"

#include "platform/scoped_handle.h"
#include "ui/banner.h"
#include "ui/maker_site.h"
#include "ui/picture_fit.h"
#include "ui/window_class.h"

const char kPictureBoxClass[] = "MelvorinPictureBox";

namespace {

struct PictureBoxState {
  int pictureWidth = 0;
  int pictureHeight = 0;
  ScopedGdiObject<HBITMAP> bitmap;  // the banner already blended onto the button face
  HFONT font = nullptr;             // the window's, for WM_GETFONT; the box draws no text
};

PictureBoxState* StateOf(HWND box) {
  return reinterpret_cast<PictureBoxState*>(GetWindowLongPtrA(box, GWLP_USERDATA));
}

BOOL OnNcCreate(HWND box, const CREATESTRUCTA* create) {
  auto* state = new PictureBoxState;
  const RgbaImage banner = LoadBannerImage(create->hInstance);
  state->pictureWidth = banner.width;
  state->pictureHeight = banner.height;
  state->bitmap = MakeBlendedBitmap(banner, GetSysColor(COLOR_BTNFACE));
  SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return TRUE;
}

void OnNcDestroy(HWND box) {
  delete StateOf(box);
  SetWindowLongPtrA(box, GWLP_USERDATA, 0);
}

void DrawPicture(HDC target, const RECT& client, const PictureBoxState& state) {
  ScopedMemoryDc source(CreateCompatibleDC(target));
  HGDIOBJ earlier = SelectObject(source.Get(), state.bitmap.Get());
  const PicturePlace place =
      FitPicture(client.right, client.bottom, state.pictureWidth, state.pictureHeight);
  if (place.width == state.pictureWidth && place.height == state.pictureHeight) {
    BitBlt(target, place.left, place.top, place.width, place.height, source.Get(), 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(target, HALFTONE);
    SetBrushOrgEx(target, 0, 0, nullptr);
    StretchBlt(target, place.left, place.top, place.width, place.height, source.Get(), 0, 0,
               state.pictureWidth, state.pictureHeight, SRCCOPY);
  }
  SelectObject(source.Get(), earlier);
}

void OnPaint(HWND box) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(box, &paint);
  RECT client;
  GetClientRect(box, &client);
  FillRect(target, &client, GetSysColorBrush(COLOR_BTNFACE));
  const PictureBoxState* state = StateOf(box);
  if (state != nullptr && state->bitmap) DrawPicture(target, client, *state);
  EndPaint(box, &paint);
}

LRESULT CALLBACK PictureBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      if (!OnNcCreate(box, reinterpret_cast<const CREATESTRUCTA*>(lParam))) return FALSE;
      break;
    case WM_NCDESTROY:
      OnNcDestroy(box);
      break;
    case WM_PAINT:
      OnPaint(box);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_LBUTTONDOWN:
      OpenMakerSite();
      return 0;
    case WM_SETFONT:
      if (PictureBoxState* state = StateOf(box)) state->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: {
      const PictureBoxState* state = StateOf(box);
      return reinterpret_cast<LRESULT>(state != nullptr ? state->font : nullptr);
    }
  }
  return DefWindowProcA(box, message, wParam, lParam);
}

}  // namespace

bool RegisterPictureBoxClass(HINSTANCE instance) {
  return RegisterPlainWindowClass<PictureBoxProc>(instance, kPictureBoxClass);
}
