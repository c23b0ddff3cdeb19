; the choices chapter: a question whose answer branches the story (V10; from the second round it
; also offers the way back to the chapter menu), a choice taken at
; once by its preselection (V14), and a door picked on a click map (V11); then again
:TOP
@BG BG_SKY,0
!V10=0
!V11=0
!V14=0
!V13=2
>
分かれ道に来ました。どちらへ行きますか。
@SELECT
{
<丘へ登る
	!V10=1
<町へ下りる
	!V10=2
<(V12=1)川へ行く
	!V10=3
<(V16=1)章の一覧へ戻る
	@JMP MENU
<CANCEL
	!V10=9
}
>
朝と夜、どちらにしますか。もう決まっています。
@SELECT V13
{
<朝
	!V14=1
<夜
	!V14=2
}
>
三つの扉があります。ひとつを選んでください。
@CLICKMAP DOORS
{
<
	!V11=1
<
	!V11=2
<
	!V11=3
}
>
扉の向こうへ進みました。
!V16=1
@GO TOP
