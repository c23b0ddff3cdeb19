; the chapter menu of the test game: every chapter comes back here at its end; each group
; offers its way back (also a right click), and the last item of the first question quits
!S1=1
@SAVECTRL 0
:TOP
@BG BG_GRID,4
>
どの章を見ますか。
@SELECT
{
<物語と絵
	@GO STORY
<舞台（立ち絵・画面効果・選択肢）
	@GO STAGE
<音と映画
	@GO SOUND
<システム画面
	@GO SYSTEM
<おまけ（ギャラリー・地図・辞書）
	@GO EXTRAS
<ゲームを終わる
	@EXITGAME
	@GO TOP
}
:STORY
>
物語と絵、どちらにしますか。
@SELECT
{
<物語
	@JMP _start
<絵
	@JMP PICTURES
<戻る
	@GO TOP
<CANCEL
	@GO TOP
}
:STAGE
>
舞台の章を選んでください。
@SELECT
{
<立ち絵
	@JMP STAGE
<画面効果
	@JMP TRANSITIONS
<オブジェクト
	@JMP OBJECTS
<選択肢とクリックマップ
	@JMP CHOICES
<戻る
	@GO TOP
<CANCEL
	@GO TOP
}
:SOUND
>
音と映画、どちらにしますか。
@SELECT
{
<音
	@JMP SOUNDS
<映画
	@JMP MOVIE
<戻る
	@GO TOP
<CANCEL
	@GO TOP
}
:SYSTEM
>
システム画面の章を選んでください。
@SELECT
{
<セーブとロード
	@JMP SAVES
<セーブ画面
	@JMP SAVELOAD
<設定画面
	@JMP SETTINGS
<画面モード
	@JMP MODES
<バックログ
	@JMP BACKLOG
<名前入力と確認
	@JMP DIALOGS
<戻る
	@GO TOP
<CANCEL
	@GO TOP
}
:EXTRAS
>
おまけの章を選んでください。
@SELECT
{
<ギャラリー
	@JMP GALLERY
<スタッフロール
	@JMP CREDITS
<マップと辞書
	@JMP MAPDICT
<戻る
	@GO TOP
<CANCEL
	@GO TOP
}
