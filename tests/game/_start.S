; the test game: a short story typed into the message window, then the picture show
; (PICTURES). Every message line waits for a click unless it ends in a backslash. The game is
; in play from here on (S1 = 1): the right-click menu, the keys and saving work (SAVECTRL 0
; also offers saving and loading in the window menu).
!S1=1
@SAVECTRL 0
!G67=220
!G69=160
@BG BG_SKY,0
>ナレーター
夕暮れの丘に、静かな風が吹いていました。\
丘の上から見下ろすと、遠い町の屋根は夕陽に赤く光る。川面もまた、きらきらと揺れていました。
>カイ
「やあ、$0。今日は[~ゆうひ]夕陽がきれいだね」
>＄０
「本当だね。[W 400]……こんなにきれいなのは、久しぶりかもしれない」
>
[C F80]赤く染まる文字[C FFF]と、[S 4]ゆっくり進む文字[S 0]、[ATONCE]そして一度に出る文字。
ここで一度クリックを待ちます。[=]クリックの後、同じ行が続きます。
行だけのクリック待ちでは、ページを消さずに待ちます。\
=
この章は一度読むと、Ｃｔｒｌキーで読み飛ばせます。
; auto mode is the player's: forced auto (S20) would stay on after the story
Ａキーか「オート」のボタンで自動モードになり、ページが読み終わると次へ進みます。
自動モードは、もう一度押すかクリックすると終わります。
次は絵の章です。見終わると、章の一覧へ進みます。
@CLS
@WIN_CLOSE 500
@JMP PICTURES
