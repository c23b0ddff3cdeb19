; the backlog chapter: four pages, two of them with voices, kept for the backlog list (wheel
; away or the backlog button) and its replay (wheel away with G56 clear)
!S1=1
!G56=1
@BG BG_SKY,0
>アオイ
[cv BL_V01]一ページ目。丘の上で風を待っています。
>
二ページ目には声がありません。とても長い行なので、バックログでは何行かに折り返されて表示されます。
>カイ
[cv BL_V02]三ページ目、[cv BL_V03]声がふたつあります。
>
四ページ目。ホイールを奥へ回すか「ログ」のボタンで、バックログを開いてください。
:END
@JMP MENU
