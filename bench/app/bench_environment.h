// What every benchmark of the application needs, once per process: a
// private registry and data folder, the English interface, the build's
// language packs and the Qt application, headless.
#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "core/FileUtils.h"
#include "core/Registry.h"
#include "platform/wnd/widgetapp.h"

inline void BenchAppEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  namespace fs = std::filesystem;
  const fs::path tmp = fs::temp_directory_path() / ("qm-bench-app-" + std::to_string(getpid()));
  fs::create_directories(tmp / "config");
  fs::create_directories(tmp / "data");
  setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
  QmEnsureWidgetApplication();
  std::setlocale(LC_NUMERIC, "C");
  CRegistryKey key = CRegistryKey::Create("SoftWare\\Corvandel", HKEY_CURRENT_USER);
  const DWORD english = 0;
  key.SetValue("language", &english, sizeof(english), REG_DWORD);
  CApp::SetPackFolder((fs::path(GetProgramFolder().GetString()) / ".." / "bin").string().c_str());
}
