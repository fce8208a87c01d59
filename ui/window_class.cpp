/*
 * Registers window classes: each public function fills in what is particular to its kind, and
 * Register adds the shared fields.
 */
#include "ui/window_class.h"

#include "ui/program_icon.h"

namespace {

bool Register(WNDCLASSEXA& windowClass, HINSTANCE instance, const char* name, WNDPROC procedure) {
  WNDCLASSEXA existing = {};
  // When the lookup finds the name, the earlier class stays as it is, and the procedure passed
  // here is not used.
  if (GetClassInfoExA(instance, name, &existing)) return true;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.lpszClassName = name;
  return RegisterClassExA(&windowClass) != 0;
}

}  // namespace

bool RegisterTopLevelClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
  WNDCLASSEXA windowClass = {};
  windowClass.hIcon = LargeProgramIcon(instance);
  windowClass.hIconSm = SmallProgramIcon(instance);
  // A class brush given as a system colour is its index plus one, since zero means no brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  return Register(windowClass, instance, name, procedure);
}

bool RegisterHelperClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
  WNDCLASSEXA windowClass = {};
  return Register(windowClass, instance, name, procedure);
}
