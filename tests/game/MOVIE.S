; the movie chapter: the opening movie of the movie archive plays over the whole screen to its
; end, a line waits for a click, then a longer movie that a click stops
@BG BG_SKY,0
@ANIM OPENING
>ナレーター
映画が終わりました。
@ANIM #LONG.MPG
>ナレーター
クリックで映画を止めました。
@BG BG_GRID,0
@JMP MENU
