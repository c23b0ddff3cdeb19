#RULE_SPR2
; standing characters of the test game: a girl built from a body, two pairs of eyes and two
; mouths; a boy written out by hand, once with a body offset and once with an offset that is
; not a number (read as 0); and a face with a part
{
PREFIX:GIRL,ST_GIRL_
BODY:A,BODY
FACE:1,EYE1,50,90
FACE:2,EYE2,50,94
PARTS:X,MOUTH1,70,140
PARTS:Y,MOUTH2,75,136
}
#BOYA
ST_BOY,10,-20
ST_BOY_EYE,45,70
#BOYB
ST_BOY
ST_BOY_EYE,4O,60
#FCGIRL
FC_GIRL1,0,-10
FC_PART,30,40
; no face: its picture is missing on purpose
#NOFACE
FC_NONE
; one character with two bodies and two faces, for the character viewer
{
PREFIX:CV,CV_
BODY:A,BODYA
BODY:B,BODYB
FACE:1,FACE1,40,20
FACE:2,FACE2,40,20
}
#END
