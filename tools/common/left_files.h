// Every name the tools give a file or folder that they leave in a player's folders, once:
// the tools name their files by these, and the removal list of readme.txt names each of
// them (package.release reads this table and holds the readme against it). The plug-in's
// own load log (hud.log, by the plug-in's rule of core/module_paths.h) comes on top.
#pragma once

// hud_check --report: the bug report, beside the plug-in or in the current folder.
constexpr char kReportFileName[] = "hud-report.txt";
// hud_check --fix: the mended copy beside a settings file, NAME.fixed.ini.
constexpr char kFixedFileEnding[] = ".fixed.ini";
// hud_check --upgrade: this version's settings file beside an old one, NAME.upgraded.ini.
constexpr char kUpgradedFileEnding[] = ".upgraded.ini";
// hud_check --fix --in-place: the file as it was, NAME.ini.bak.
constexpr char kBackupFileEnding[] = ".bak";
// hud_preview: its pictures, in this folder of the current folder (for a double-click,
// the folder the preview stands in: tools\preview\).
constexpr char kPreviewFolderName[] = "preview";
