#include "ui/scaling.h"

int ScaledPixels(int pixels, int dpi) {
  if (dpi <= 0) return pixels;
  const long long product = static_cast<long long>(pixels) * dpi;
  const long long half = kLayoutDpi / 2;
  const long long magnitude = ((product < 0 ? -product : product) + half) / kLayoutDpi;
  return static_cast<int>(product < 0 ? -magnitude : magnitude);
}
