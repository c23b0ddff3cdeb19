#RULE_ETC
; the test game's own confirmation texts: the name entry says what it asks for
CONFIRM_CHANGE_NAME,–¼‘O‚ð‘SŠp‚Å“ü—Í‚µ‚Ä‚­‚¾‚³‚¢
