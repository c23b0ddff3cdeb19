; the dialogs chapter: the player names the hero, then the game asks twice whether to quit
; (the first time the player says no, the second time yes)
@BG BG_SKY,0
>
主人公の名前を入力してください。
@SETNAME
>＄０
「$0です。よろしく」
@EXITGAME
>
終了しませんでした。もう一度聞きます。
@EXITGAME
@JMP MENU
