; the map select and dictionary chapter: an area picked on the map select (V204, visits in
; V201-V203), two dictionary terms registered, then the dictionary opened on the last one
:TOP
@MAP AREAS
@DICT 2
@DICT 5
>
地図から戻りました。辞書を開きます。
@DICT 0
>
辞書を閉じました。
:END
=
@JMP MENU
