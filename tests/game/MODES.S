; the screen-modes chapter: one page waits while the player switches between the window,
; the maximised screen and full screen
@BG BG_SKY,0
>
‰æ–Ê‚Ì•\Ž¦•û–@‚ðØ‚è‘Ö‚¦‚Ä‚­‚¾‚³‚¢B
@JMP MENU
