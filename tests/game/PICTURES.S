; the picture show of the test game: backgrounds change at once (effect 4), composites, a zoom
; and a shake, over and over
; started from the chapter menu, the window still shows: it goes before the pictures come
@WIN_CLOSE 300
:TOP
@BG BG_SKY,4
@SLEEP 1000
@BG S0F8,4
@SLEEP 500
@BG #SKYSCENE,4
@SLEEP 1000
@OVR S0008,4
@SLEEP 500
@OVR OFF,4
@BG #GRIDA1,4
@SLEEP 800
@BG JP_PHOTO,4
@SLEEP 800
@BGZOOM 1500,0,512,384
@BG #PHOTOSCENE,4
@SLEEP 1000
@BGZOOM 2500,2000,600,300
@SLEEP 2500
@SHAKE 1,16,600
@SLEEP 1000
@BGZOOM 0,0,0,0
@BG #GRIDA2,4
@SHAKE 0,12,400
@SLEEP 1000
; the closing page says where the player goes
>
絵の章はここまでです。クリックで章の一覧へ戻ります。
@CLS
@JMP MENU
