; the dialogs chapter: the player names the hero, then the game asks twice whether to quit
; (the first time the player says no, the second time yes)
@BG BG_SKY,0
>
主人公の名前を、全角の文字で入力してください。
@SETNAME
>＄０
「$0です。よろしく」
>
次に、ゲームを終えるか聞かれます。「いいえ」を選ぶと、この章が続きます。
@EXITGAME
>
終了しませんでした。もう一度聞きます。「いいえ」で章の一覧へ戻ります。
@EXITGAME
@JMP MENU
