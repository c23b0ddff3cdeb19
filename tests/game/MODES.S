; the screen-modes chapter: one page waits while the player switches between the window,
; the maximised screen and full screen
@BG BG_SKY,0
>
ウィンドウの上のメニューの「最大化」か、設定画面の「全画面」で表示を切り替えてください。画面の上端にマウスを置くと出るバーの「ウィンドウ」で戻ります。
@JMP MENU
