; the transitions chapter of the test game: a fade, wipes through generated masks, blinds,
; circles, a wipe through a rule picture, the rule-picture fade and a cross-fade, over and
; over; every transition runs to its end (S3 = 1)
!S3=1
:TOP
@BG BG_SKY,4
@SLEEP 100
@BG BG_GRID,1
@SLEEP 100
; rows brightening from both ends
@BG BG_SKY,15
@SLEEP 100
; MAKE_MASK changes only the mask picture: the wipe keeps the rows
@MAKE_MASK 1
@BG BG_GRID,0
@UPDATE 6
@SLEEP 100
; squares along the diagonals
@BG BG_SKY,22
@SLEEP 100
; blinds at speed 1, then from the right at speed 0 again
!S11=1
@BG BG_GRID,12
@SLEEP 100
@BG BG_SKY,13
@SLEEP 100
@BG BG_GRID,17
@SLEEP 100
@BG BG_SKY,18
@SLEEP 100
; a wipe with a hard edge through the rule picture
@MASK TR_RULE
@BG BG_GRID,9
@SLEEP 100
; the rule-picture fade from the capture of effect 0
@BG BG_SKY,0
@MFADE 1000,TR_RULE
@SLEEP 100
; a cross-fade of 300 ms
@BG BG_GRID,300
@SLEEP 100
@JMP MENU
