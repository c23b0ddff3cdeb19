; the choices chapter: a question whose answer branches the story (V10; from the second round it
; also offers the way back to the chapter menu), a choice taken at once by its preselection
; (V14), and a door picked on a click map (V11), each answer told on its page; then again
:TOP
@BG BG_SKY,0
!V10=0
!V11=0
!V14=0
!V13=2
>
分かれ道に来ました。どちらへ行きますか。二度目からは、章の一覧へ戻ることもできます。
@SELECT
{
<丘へ登る
	!V10=1
	丘へ登ることにしました。
<町へ下りる
	!V10=2
	町へ下りることにしました。
<(V12=1)川へ行く
	!V10=3
	川へ行くことにしました。
<(V16=1)章の一覧へ戻る
	@JMP MENU
<CANCEL
	!V10=9
	右クリックで、どちらへも行かないことにしました。
}
>
朝と夜、どちらにしますか。もう決まっています。
@SELECT V13
{
<朝
	!V14=1
	朝が選ばれていました。
<夜
	!V14=2
	夜が選ばれていました。
}
>
三つの扉があります。ひとつを選んでください。
@CLICKMAP DOORS
{
<
	!V11=1
	左の扉を開けて、向こうへ進みました。
<
	!V11=2
	真ん中の扉を開けて、向こうへ進みました。
<
	!V11=3
	右の扉を開けて、向こうへ進みました。
}
!V16=1
@GO TOP
