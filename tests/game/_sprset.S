#RULE_SPR
; characters of the test game: one character with two bodies and two faces, for the
; character viewer
{
PREFIX:CV,CV_
BODY:A,BODYA
BODY:B,BODYB
FACE:1,FACE1,40,20
FACE:2,FACE2,40,20
}
#END
