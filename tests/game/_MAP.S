#RULE_MAP_OLD
; the click maps of the test game: the three doors of the choices chapter, the first and the
; last fading slowly, the middle one fast
:DOORS
GRA:MAP_DOORS,MAP_DOORS_H
*,100,150,260,450
0,320,150,480,450
*,540,150,700,450
