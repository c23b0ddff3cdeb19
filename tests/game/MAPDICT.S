; the map select and dictionary chapter: an area picked on the map select (V204, visits in
; V201-V203) and told, two dictionary terms registered, then the dictionary opened on the last
; one
:TOP
@MAP AREAS
@DICT 2
@DICT 5
>
@IF V204=1
{
丘へ行きました。
}
@IF V204=2
{
町へ行きました。
}
@IF V204=3
{
川へ行きました。
}
地図から戻りました。辞書を開きます。左の矢印で前の言葉へ、右クリックで辞書を閉じます。
@DICT 0
>
辞書を閉じました。
:END
@JMP MENU
