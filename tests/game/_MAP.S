#RULE_MAP_OLD
; the click maps of the test game: the three doors of the choices chapter, the first and the
; last fading slowly, the middle one fast
:DOORS
GRA:MAP_DOORS,MAP_DOORS_H
*,160,150,400,480
0,520,150,760,480
*,880,150,1120,480
