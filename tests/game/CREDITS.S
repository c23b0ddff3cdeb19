; the credits chapter: a roll centred at x 640 with one record a second and lines 40 high over
; two cross-fading pictures, with a gap, then the fade back to play and a line to click
@ROLLMODE 1,640,1000,40
@BG CR_DAWN,0
スタッフ

企画　テスト
音楽　テスト
@BG CR_DUSK,0
絵　テスト
プログラム　テスト

おわり
@ROLLMODE 0
ロールが終わりました。
@JMP MENU
