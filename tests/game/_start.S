; the test game: a short story typed into the message window, then the picture show
; (PICTURES). Every message line waits for a click unless it ends in a backslash.
!G67=220
!G69=160
@BG BG_SKY,0
>ナレーター
夕暮れの丘に、静かな風が吹いていました。\
丘の上から見下ろすと、町の屋根が夕陽に赤く光ってい。川面もまた、きらきらと揺れていました。
>カイ
「やあ、$0。今日は[~ゆうひ]夕陽がきれいだね」
>＄０
「本当だね。[W 400]……こんなにきれいなのは、久しぶりかもしれない」
>
[C F80]赤く染まる文字[C FFF]と、[S 4]ゆっくり進む文字[S 0]、[ATONCE]そして一度に出る文字。
ここで一度クリックを待ちます。[=]クリックの後、同じ行が続きます。
=
この章は一度読むと、Ctrl キーで読み飛ばせます。
!S20=6
自動モードでは、文字がひとつずつ進み、読み終わると次のページへ進みます。
自動モードのまま、絵の章へ移ります。
@CLS
@WIN_CLOSE 500
@JMP PICTURES
