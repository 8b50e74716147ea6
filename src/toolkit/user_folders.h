#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace mh::toolkit
{

// A folder of ours under $XDG_STATE_HOME (by default ~/.local/state):
// $XDG_STATE_HOME/markhollow/<name>. Not created here.
QString stateFolder(const QString& name);

// The settings file, $XDG_CONFIG_HOME/markhollow/markhollow.conf (by default
// under ~/.config). Keys are grouped by feature: find/…, view/…, recent/….
QString settingsPath();

// The settings, read from settingsPath(); a damaged file reads as empty, so
// every caller falls back to its defaults.
std::unique_ptr<QSettings> openSettings();

} // namespace mh::toolkit
