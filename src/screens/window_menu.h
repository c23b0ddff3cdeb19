// The window menu bar of window mode: its items (labels in CP932, as the input poll asks for
// them), how it is built for the screen mode, and how the items are greyed while screens are
// open or saving is restricted.
#pragma once

namespace script {
struct CommandTable;
}

namespace screens {

// "終了", "セーブ", "ロード", "設定", "タイトルへ戻る", "ゲーム終了", "回想終了", "標準サイズ",
// "最大化".
inline constexpr const char* kMenuExit = "\x8F\x49\x97\xB9";
inline constexpr const char* kMenuSave = "\x83\x5A\x81\x5B\x83\x75";
inline constexpr const char* kMenuLoad = "\x83\x8D\x81\x5B\x83\x68";
inline constexpr const char* kMenuConfig = "\x90\xDD\x92\xE8";
inline constexpr const char* kMenuBackToTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6\x96\xDF\x82\xE9";
inline constexpr const char* kMenuExitGame = "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9";
inline constexpr const char* kMenuEndRecollection = "\x89\xF1\x91\x7A\x8F\x49\x97\xB9";
inline constexpr const char* kMenuStandardSize = "\x95\x57\x8F\x80\x83\x54\x83\x43\x83\x59";
inline constexpr const char* kMenuMaximise = "\x8D\xC5\x91\xE5\x89\xBB";

// Adds the top-level item "標準サイズ" with its access letter (the window-scale follow-up
// adds it too when the player resizes the window).
void AddStandardSizeItem();

// Empties the bar; in window mode with `with_items` fills it again: "終了" (with "タイトルへ
// 戻る", "ゲーム終了" and, during a recollection, "回想終了"), "セーブ", "ロード", "設定",
// "標準サイズ" while the window scale is not 1, "最大化"; save and load greyed outside play.
void BuildWindowMenu(int with_items);

// Greys items: level 1 save, 2 save and load, 3 also settings, exit and back to title; S0
// restricts the same way and an open system screen greys all of them.
void UpdateWindowMenuItems(int level);

}  // namespace screens
